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

void leftUnread(const QString& path, const QString& whatHappened, const QString& why, Qt::WindowModality modality) {
    warn(whatHappened +
             QStringLiteral("\n\nThe file \u201C%1\u201D could not be opened (%2). It was left as it is, and Sentrel "
                            "will not write over it until it can be read.")
                 .arg(QDir::toNativeSeparators(path), why),
         modality);
}

void folderLeftUnopened(const QString& path, const QString& whatHappened, const QString& why,
                        Qt::WindowModality modality) {
    warn(whatHappened + QStringLiteral("\n\nThe folder \u201C%1\u201D could not be opened (%2). It was left as it is.")
                            .arg(QDir::toNativeSeparators(path), why),
         modality);
}

void saveFailed(const QString& whatHappened, const QString& path, Qt::WindowModality modality) {
    if (StoreFile::isHeldUnread(path)) {
        warn(whatHappened + QStringLiteral("\n\nThe file \u201C%1\u201D could not be read, so Sentrel does not write "
                                           "over it. Please check that it can be read, then start Sentrel again.")
                                .arg(QDir::toNativeSeparators(path)),
             modality);
        return;
    }
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    warn(whatHappened + QStringLiteral("\n\nPlease check that the folder \u201C%1\u201D can be written.").arg(folder),
         modality);
}

} // namespace StoreMessage
