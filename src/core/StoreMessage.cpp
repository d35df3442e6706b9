#include "core/StoreMessage.h"

#include "core/AppServices.h"
#include "core/StoreFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

void warn(const QString& text, Qt::WindowModality modality) {
    if (AppServices* app = App()) {
        app->showWarning(text, modality);
    }
}

} // namespace

namespace StoreMessage {

void keepDamagedAside(const QString& path, const QString& whatHappened, Qt::WindowModality modality) {
    const QString aside = StoreFile::keepAside(path);
    const QString where =
        aside.isEmpty()
            ? QStringLiteral("The damaged file was left at \u201C%1\u201D and will not be written over.").arg(path)
            : QStringLiteral("The damaged file was kept as \u201C%1\u201D.").arg(aside);
    warn(whatHappened + QStringLiteral("\n\n") + where, modality);
}

void saveFailed(const QString& whatHappened, const QString& path, Qt::WindowModality modality) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    warn(whatHappened + QStringLiteral("\n\nPlease check that the folder \u201C%1\u201D can be written.").arg(folder),
         modality);
}

} // namespace StoreMessage
