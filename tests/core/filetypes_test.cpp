#include "core/FileTypes.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(FileTypes, ThreeTypesWithTheirFieldsInOrder) {
    FileTypes::_Initialize();
    const auto types = FileTypes::allFileTypes();
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0], FileTypes::Allerlei());
    EXPECT_EQ(types[1], FileTypes::Apps());
    EXPECT_EQ(types[2], FileTypes::Applications());

    struct Expected {
        const char *name, *extensions, *macType, *macCreator;
    };
    const Expected expected[] = {
        {"Allerlei", "*.*", "", "TVOD"},
        {"apps", "*.*", "APPL", "TVOD"},
        {"applications", ".app", "APPL", ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(types[i]->Name, expected[i].name);
        EXPECT_EQ(types[i]->Extensions, expected[i].extensions);
        EXPECT_EQ(types[i]->MacType, expected[i].macType);
        EXPECT_EQ(types[i]->MacCreator, expected[i].macCreator);
        EXPECT_TRUE(types[i]->MIMEType.isEmpty());
        EXPECT_TRUE(types[i]->Imported);
        EXPECT_TRUE(types[i]->ConformsTo.isEmpty());
        EXPECT_TRUE(types[i]->UTI.isEmpty());
        EXPECT_EQ(FileTypes::find(types[i]->Name), types[i]);
    }
    EXPECT_EQ(FileTypes::All(), "Allerlei;apps;applications");
}

TEST(FileTypes, AcceptsDesktopEntriesAndExecutables) {
    TempHome home;
    auto write = [&](const QString& name, bool executable) {
        QFile file(home.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        if (executable) {
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
        return QFileInfo(file.fileName());
    };
    const QFileInfo entry = write("editor.desktop", false);
    const QFileInfo program = write("tool", true);
    const QFileInfo text = write("notes.txt", false);

    EXPECT_TRUE(FileTypes::accepts("applications", entry));
    EXPECT_FALSE(FileTypes::accepts("applications", program));
    EXPECT_TRUE(FileTypes::accepts("apps", program));
    EXPECT_FALSE(FileTypes::accepts("apps", text));
    EXPECT_TRUE(FileTypes::accepts(FileTypes::All(), text));
    EXPECT_FALSE(FileTypes::accepts("unknown", entry));
    EXPECT_FALSE(FileTypes::accepts(FileTypes::All(), QFileInfo(home.path() + "/missing")));
}
