#include "store_fixture.h"

#include "core/ScheduleEntry.h"
#include "mock/MockClock.h"
#include "core/ScheduleStore.h"
#include "platform/Paths.h"
#include "widgets/lists/Listbox.h"

namespace {

QString schedulesPath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/Chedules.plist");
}

std::shared_ptr<ScheduleEntry> entry(const QString& app, const QString& bundle, bool enabled, qint64 day, QTime start,
                                     QTime end) {
    auto e = std::make_shared<ScheduleEntry>();
    e->lockedapp = app;
    e->lockedappbundle = bundle;
    e->Enabled = enabled;
    e->day = day;
    e->HourStart = QDateTime(QDate(2025, 12, 24), start);
    e->HourEnd = QDateTime(QDate(2025, 12, 24), end);
    return e;
}

class ScheduleStore : public StoreTest {};

TEST_F(ScheduleStore, WritesTheFileLineByLine) {
    GlobalProperties::ScheduleList = {
        entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0)),
        entry("Calculator", "Calculator", false, 2, QTime(9, 5, 42), QTime(17, 30)),
    };
    ASSERT_TRUE(core::save_chedulesdatabase());
    EXPECT_EQ(readFile(schedulesPath()), QByteArray("CheduleEntries=1\n"
                                                    "Entry0app=All Protected Apps\n"
                                                    "Entry0bundle=\n"
                                                    "Entry0enabled=1\n"
                                                    "Entry0day=0\n"
                                                    "Entry0starthour=12\n"
                                                    "Entry0startminute=0\n"
                                                    "Entry0endhour=18\n"
                                                    "Entry0endminute=0\n"
                                                    "Entry1app=Calculator\n"
                                                    "Entry1bundle=Calculator\n"
                                                    "Entry1enabled=0\n"
                                                    "Entry1day=2\n"
                                                    "Entry1starthour=9\n"
                                                    "Entry1startminute=5\n"
                                                    "Entry1endhour=17\n"
                                                    "Entry1endminute=30\n"));

    GlobalProperties::ScheduleList.clear();
    ASSERT_TRUE(core::save_chedulesdatabase());
    EXPECT_EQ(readFile(schedulesPath()), QByteArray("CheduleEntries=-1\n"));
    window->ListboxDatum()->AddRow(QStringList{QString()});
    core::load_chedulesdatabase();
    EXPECT_TRUE(GlobalProperties::ScheduleList.empty());
    EXPECT_EQ(window->ListboxDatum()->ListCount(), 0);
}

TEST_F(ScheduleStore, ReadsBackTwelveEntriesOnTheDayOfReading) {
    for (int i = 0; i < 12; ++i) {
        GlobalProperties::ScheduleList.push_back(entry(QStringLiteral("App=%1").arg(i), QStringLiteral("app%1").arg(i),
                                                       i % 2 == 0, i % 8, QTime(i, 5 * i, 42), QTime(23, 59 - i)));
    }
    ASSERT_TRUE(core::save_chedulesdatabase());
    const QByteArray written = readFile(schedulesPath());

    const QDate readingDay(2026, 5, 17);
    MockClock::install(QDateTime(readingDay, QTime(8, 30, 15)));
    GlobalProperties::ScheduleList.clear();
    ASSERT_TRUE(core::load_chedulesdatabase());

    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const ScheduleEntry& e = *GlobalProperties::ScheduleList[i];
        EXPECT_EQ(e.lockedapp, QStringLiteral("App=%1").arg(i));
        EXPECT_EQ(e.lockedappbundle, QStringLiteral("app%1").arg(i));
        EXPECT_EQ(e.Enabled, i % 2 == 0);
        EXPECT_EQ(e.day, i % 8);
        EXPECT_EQ(e.HourStart, QDateTime(readingDay, QTime(i, 5 * i, 0))) << i; // seconds are not kept
        EXPECT_EQ(e.HourEnd, QDateTime(readingDay, QTime(23, 59 - i, 0))) << i;
    }
    Listbox* rows = window->ListboxDatum();
    ASSERT_EQ(rows->ListCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(rows->CellCheck(i, 0), i % 2 == 0) << i;
    }
    ASSERT_TRUE(core::save_chedulesdatabase());
    EXPECT_EQ(readFile(schedulesPath()), written);
}

TEST_F(ScheduleStore, KeysCountOnlyAtTheStartOfTheirLine) {
    // A value that holds a key's text sets nothing of its own; a line break in a value cannot start a line.
    GlobalProperties::ScheduleList = {
        entry("Notes Entry1bundle=Calculator", "Notes", true, 0, QTime(1, 0), QTime(2, 0)),
        entry("Two\nEntry0enabled=0\rlines", "Mail", false, 3, QTime(3, 0), QTime(4, 0)),
    };
    ASSERT_TRUE(core::save_chedulesdatabase());
    core::load_chedulesdatabase();
    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 2u);
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->lockedapp, QStringLiteral("Notes Entry1bundle=Calculator"));
    EXPECT_TRUE(GlobalProperties::ScheduleList[0]->Enabled);
    EXPECT_EQ(GlobalProperties::ScheduleList[1]->lockedapp, QStringLiteral("Two Entry0enabled=0 lines"));
    EXPECT_EQ(GlobalProperties::ScheduleList[1]->lockedappbundle, QStringLiteral("Mail"));
}

TEST_F(ScheduleStore, ReadsHandEditedFiles) {
    MockClock::install(QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
    const struct {
        const char* label;
        QByteArray file;
        size_t entries;
    } cases[] = {
        {"count larger than the entries present", "CheduleEntries=1000000000\nEntry0app=A\nEntry0enabled=1\n", 1},
        {"no count line", "Entry0app=A\nEntry0enabled=1\nEntry1app=B\n", 1},
        {"count line only", "CheduleEntries=3\n", 0},
        {"count below the entries present", "CheduleEntries=0\nEntry0app=A\nEntry1app=B\n", 1},
        {"negative count", "CheduleEntries=-1\nEntry0app=A\n", 0},
        {"key text inside another line", "CheduleEntries=0\nxEntry0app=A\n", 0},
    };
    for (const auto& c : cases) {
        writeFile(schedulesPath(), c.file);
        core::load_chedulesdatabase();
        EXPECT_EQ(GlobalProperties::ScheduleList.size(), c.entries) << c.label;
    }

    writeFile(schedulesPath(), "CheduleEntries=0\nEntry0app=A = B\nEntry0enabled=7\nEntry0day=3.9x\n"
                               "Entry0starthour=nine\nEntry0startminute=12abc\nEntry0endhour=25\n"
                               "Entry0endminute=\nEntry0app=later lines do not count\n");
    core::load_chedulesdatabase();
    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    const ScheduleEntry& e = *GlobalProperties::ScheduleList[0];
    EXPECT_EQ(e.lockedapp, QStringLiteral("A = B"));
    EXPECT_EQ(e.lockedappbundle, QString());
    EXPECT_TRUE(e.Enabled);
    EXPECT_EQ(e.day, 3);
    EXPECT_EQ(e.HourStart.time(), QTime(0, 12));
    EXPECT_EQ(e.HourEnd.time(), QTime(1, 0)); // not checked: 25 o'clock rolls over

    writeFile(schedulesPath(), "CheduleEntries=0\nEntry0enabled=0\n");
    core::load_chedulesdatabase();
    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    EXPECT_FALSE(GlobalProperties::ScheduleList[0]->Enabled);
}

TEST_F(ScheduleStore, MissingOrEmptyFileEmptiesTheListAndLeavesTheRows) {
    window->ListboxDatum()->DeleteAllRows();
    window->ListboxDatum()->AddRow(QStringList{QString()});
    for (const bool exists : {false, true}) {
        if (exists) {
            writeFile(schedulesPath(), QByteArray());
        }
        GlobalProperties::ScheduleList = {entry("A", "", true, 0, QTime(1, 0), QTime(2, 0))};
        EXPECT_TRUE(core::load_chedulesdatabase());
        EXPECT_TRUE(GlobalProperties::ScheduleList.empty());
        EXPECT_EQ(window->ListboxDatum()->ListCount(), 1);
    }
}

} // namespace
