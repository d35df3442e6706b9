#include "core/DataStore.h"

#include "core/FirstRun.h"
#include "core/GlobalProperties.h"
#include "core/MasterPassword.h"
#include "core/StoreFile.h"
#include "mainwindow/Window1.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "widgets/lists/ListBoxNSScroll.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLineEdit>

#include <openssl/evp.h>

namespace {

const QString kListKey = QStringLiteral("itunesdata ");
const QString kPasswordKey = QStringLiteral("ituneswp ");
const QString kVerifierPrefix = QStringLiteral("pbkdf2-sha256$");
const QString kFieldSeparator = QStringLiteral("%%%");
const QString kRecordEnd = QStringLiteral("***");

QByteArray md5Hex(const QByteArray& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

QByteArray keyLines(const char* key, const QByteArray& value) {
    return QByteArray("<key>") + key + value + "</key>\r <false/>\r";
}

// The value of a key: the text after the key up to "</key", or the rest of the text when a damaged file
// has no "</key" after it. `text` becomes the text that follows the key, where the next key is searched.
bool takeValue(QString& text, const QString& key, QString& value) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        return false;
    }
    text = text.mid(at + key.size());
    const qsizetype end = text.indexOf(QStringLiteral("</key"));
    value = end < 0 ? text : text.left(end);
    return true;
}

// Lenient on purpose: a damaged value yields what can be read and never stops the start-up.
QString decodeBase64Text(const QString& value) {
    return QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
}

void loadApplications(const QString& listText) {
    ListBoxNSScroll* list = Window1::instance()->ListboxBlockedApps();
    const QStringList records = listText.split(kRecordEnd);
    // The text after the last "***" is not a complete record.
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        const QStringList parts = records.at(i).split(kFieldSeparator);
        list->AddRow(QString());
        list->setCell(list->LastIndex(), 1, parts.value(0));
        list->setCell(list->LastIndex(), 2, parts.value(1));
        GlobalProperties::blockApps.append(parts.value(0));
        GlobalProperties::blockAppsRealName.append(parts.value(1));
        GlobalProperties::blockAppsDisplayName.append(parts.value(2));
    }
    list->doRefresh();
}

// Returns true when the value was of the earlier form (the password itself in Base64) and was turned into
// a verifier, so the file must be written again.
bool loadPassword(const QString& value) {
    if (value.startsWith(kVerifierPrefix)) {
        Window1::instance()->PrefPassword()->setText(value); // a damaged verifier is kept as well
        return false;
    }
    QByteArray bytes = QByteArray::fromBase64(value.toLatin1());
    QString password = QString::fromUtf8(bytes);
    const bool converted = GlobalMethodes::setMasterPassword(password) && !password.isEmpty();
    // The plain password must not linger in freed memory.
    bytes.fill('\0');
    password.fill(QLatin1Char('\0'));
    return converted;
}

} // namespace

namespace DataFile {

QString fileName(const QString& serialNumber) {
    const QByteArray hex = md5Hex(serialNumber.left(3).trimmed().toUtf8());
    return QStringLiteral("music") + QString::fromLatin1(hex.right(3)).toLower() + QStringLiteral(".plist");
}

QString path() {
    const QString folder = platform::Paths::preferencesFolder();
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QLatin1Char('/') + fileName(platform::Services::systemInfo().serialNumber());
}

} // namespace DataFile

namespace GlobalMethodes {

bool Save_Data() {
    QString listText;
    for (qsizetype i = 0; i < GlobalProperties::blockApps.size(); ++i) {
        listText += GlobalProperties::blockApps.at(i) + kFieldSeparator + GlobalProperties::blockAppsRealName.value(i) +
                    kFieldSeparator + GlobalProperties::blockAppsDisplayName.value(i) + kRecordEnd;
    }
    QByteArray text = QByteArray(StoreFile::kPlistHeader) + '\r';
    text += keyLines("Logdatabase ", GlobalProperties::Logdatabase.toUtf8());
    text += keyLines("itunesdata ", listText.toUtf8().toBase64());
    text += keyLines("ituneswp ", Window1::instance()->PrefPassword()->text().toUtf8());
    text += "</dict>\r</plist>\r";
    return StoreFile::writeAtomically(DataFile::path(), text);
}

bool Load_Data() {
    const QString path = DataFile::path();
    if (path.isEmpty()) {
        return true;
    }
    if (!QFileInfo::exists(path)) {
        showFirstRunWindow();
        return true;
    }
    QByteArray bytes;
    if (!StoreFile::readAll(path, bytes)) {
        return true;
    }
    GlobalProperties::blockedApps.clear();

    // Each key is searched in the text after the previous one, so the keys count only in file order.
    QString text = QString::fromLatin1(bytes);
    QString value;
    if (takeValue(text, kListKey, value)) {
        GlobalProperties::blockedApps = decodeBase64Text(value);
        loadApplications(GlobalProperties::blockedApps);
    }
    bool rewrite = false;
    if (takeValue(text, kPasswordKey, value)) {
        rewrite = loadPassword(value);
    }
    if (rewrite) {
        // The earlier form kept the password itself; the verifier replaces it on disk at once.
        Save_Data();
    }
    if (!hasMasterPassword()) {
        // Protected applications must never stand behind an empty password.
        showFirstRunWindow();
    }
    return true;
}

bool isStorableApplication(const QString& processName, const QString& path, const QString& displayName) {
    for (const QString& field : {processName, path, displayName}) {
        if (field.contains(kFieldSeparator) || field.contains(kRecordEnd)) {
            return false;
        }
    }
    return true;
}

} // namespace GlobalMethodes
