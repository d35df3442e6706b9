#include "core/SettingsFile.h"

#include "core/StoreFile.h"
#include "platform/Paths.h"

namespace {

// A key line that carries its value, and the empty line that follows it; carriage returns only.
QByteArray optionLines(const char* key, bool on) {
    return QByteArray("<key>") + key + (on ? " 1" : " 0") + "</key>\r <false/>\r";
}

} // namespace

namespace SettingsFile {

QString path() {
    return platform::Paths::appDataFolder() + QStringLiteral("/com.varnok.Sentrel.plist");
}

QByteArray format(const Options& options) {
    QByteArray text = QByteArray(StoreFile::kPlistHeader) + '\r';
    for (size_t i = 0; i < kKeys.size(); ++i) {
        text += optionLines(kKeys[i], options[i]);
    }
    text += "</dict>\r</plist>\r";
    return text;
}

Options parse(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    Options options{};
    // A missing key, a "0" line or anything else means off.
    for (size_t i = 0; i < kKeys.size(); ++i) {
        options[i] = text.contains(QLatin1String(kKeys[i]) + QStringLiteral(" 1"));
    }
    return options;
}

bool isSettingsText(const QByteArray& bytes) {
    for (const char* key : kKeys) {
        if (bytes.contains(key)) {
            return true;
        }
    }
    return false;
}

} // namespace SettingsFile
