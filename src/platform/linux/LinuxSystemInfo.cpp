#include "LinuxSystemInfo.h"

#include <QFile>
#include <QStringList>

#include <utility>

namespace platform {
namespace {

// Both files hold one short line; never read more than this from them.
constexpr qint64 kMaxRead = 4096;

QString readTrimmed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.read(kMaxRead)).trimmed();
}

// Board makers often leave the serial field at a template value that many machines share.
bool isPlaceholderSerial(const QString& serial) {
    static const QStringList placeholders = {
        QStringLiteral("To be filled by O.E.M."),
        QStringLiteral("To be filled by OEM"),
        QStringLiteral("Not Specified"),
        QStringLiteral("Not Applicable"),
        QStringLiteral("Not Available"),
        QStringLiteral("None"),
        QStringLiteral("N/A"),
        QStringLiteral("Default string"),
        QStringLiteral("System Serial Number"),
        QStringLiteral("Chassis Serial Number"),
        QStringLiteral("Serial"),
        QStringLiteral("0123456789"),
    };
    for (const QString& placeholder : placeholders) {
        if (serial.compare(placeholder, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    for (const QChar c : serial) {
        if (c != '0' && c != '-' && c != ' ' && c != '.') {
            return false;
        }
    }
    return true; // only zeros and separators
}

} // namespace

LinuxSystemInfo::LinuxSystemInfo(QString dmiSerialPath, QString machineIdPath)
    : m_dmiSerialPath(std::move(dmiSerialPath)), m_machineIdPath(std::move(machineIdPath)) {}

QString LinuxSystemInfo::serialNumber() const {
    const QString dmiSerial = readTrimmed(m_dmiSerialPath);
    if (!dmiSerial.isEmpty() && !isPlaceholderSerial(dmiSerial)) {
        return dmiSerial;
    }
    return readTrimmed(m_machineIdPath);
}

} // namespace platform
