#include "platform/linux/LinuxSystemInfo.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

struct SerialCase {
    const char* label;
    std::optional<QByteArray> dmiSerial; // nullopt: no such file
    std::optional<QByteArray> machineId;
    QString expected;
};

void writeFile(const QString& path, const std::optional<QByteArray>& content) {
    if (!content) {
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*content);
}

} // namespace

TEST(LinuxSystemInfo, PrefersRealFirmwareSerialThenMachineId) {
    const QByteArray machineId = "0f3c9a61d2b84e7a9c5d1e2f3a4b5c6d\n";
    const QString id = "0f3c9a61d2b84e7a9c5d1e2f3a4b5c6d";
    const SerialCase cases[] = {
        {"firmware serial", QByteArray("  PF2XK4Q1\n"), machineId, "PF2XK4Q1"},
        {"firmware serial without machine id", QByteArray("PF2XK4Q1"), std::nullopt, "PF2XK4Q1"},
        {"OEM template", QByteArray("To be filled by O.E.M.\n"), machineId, id},
        {"not specified", QByteArray("Not Specified\n"), machineId, id},
        {"none, lower case", QByteArray("none\n"), machineId, id},
        {"default string", QByteArray("Default string\n"), machineId, id},
        {"single zero", QByteArray("0\n"), machineId, id},
        {"all zeros", QByteArray("00000000-0000-0000\n"), machineId, id},
        {"blank", QByteArray(" \n"), machineId, id},
        {"no firmware file", std::nullopt, machineId, id},
        {"nothing at all", std::nullopt, std::nullopt, ""},
        {"placeholder, no machine id", QByteArray("Default string"), std::nullopt, ""},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempHome home;
        const QString dmiPath = home.path() + "/product_serial";
        const QString machineIdPath = home.path() + "/machine-id";
        writeFile(dmiPath, c.dmiSerial);
        writeFile(machineIdPath, c.machineId);
        EXPECT_EQ(LinuxSystemInfo(dmiPath, machineIdPath).serialNumber(), c.expected);
    }
}
