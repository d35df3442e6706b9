#include "core/FileTypes1.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(FileTypes1, ThreeTypesWithTheirFieldsInOrder) {
    FileTypes1::_Initialize();
    const auto types = FileTypes1::allFileTypes();
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0], FileTypes1::Allerlei());
    EXPECT_EQ(types[1], FileTypes1::Apps());
    EXPECT_EQ(types[2], FileTypes1::Applications());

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
        EXPECT_EQ(FileTypes1::find(types[i]->Name), types[i]);
    }
    EXPECT_EQ(FileTypes1::All(), "Allerlei;apps;applications");
}

TEST(FileTypes1, AcceptsDesktopEntriesAndExecutables) {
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

    EXPECT_TRUE(FileTypes1::accepts("applications", entry));
    EXPECT_FALSE(FileTypes1::accepts("applications", program));
    EXPECT_TRUE(FileTypes1::accepts("apps", program));
    EXPECT_FALSE(FileTypes1::accepts("apps", text));
    EXPECT_TRUE(FileTypes1::accepts(FileTypes1::All(), text));
    EXPECT_FALSE(FileTypes1::accepts("unknown", entry));
    EXPECT_FALSE(FileTypes1::accepts(FileTypes1::All(), QFileInfo(home.path() + "/missing")));
}
