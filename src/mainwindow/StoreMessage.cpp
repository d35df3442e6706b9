#include "mainwindow/StoreMessage.h"

#include "core/StoreFile.h"
#include "widgets/PageMessage.h"

#include <QDir>
#include <QFileInfo>

namespace StoreMessage {

void keepDamagedAside(const QString& path, const QString& whatHappened, Qt::WindowModality modality) {
    const QString aside = StoreFile::keepAside(path);
    const QString where =
        aside.isEmpty()
            ? QStringLiteral("The damaged file was left at \u201C%1\u201D and will not be written over.").arg(path)
            : QStringLiteral("The damaged file was kept as \u201C%1\u201D.").arg(aside);
    PageMessage::show(whatHappened + QStringLiteral("\n\n") + where, QMessageBox::Warning, modality);
}

void saveFailed(const QString& whatHappened, const QString& path, Qt::WindowModality modality) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    PageMessage::show(whatHappened +
                          QStringLiteral("\n\nPlease check that the folder \u201C%1\u201D can be written.").arg(folder),
                      QMessageBox::Warning, modality);
}

} // namespace StoreMessage
