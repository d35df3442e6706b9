#include "core/Clock.h"
#include "core/ScheduleEntry.h"
#include "core/GlobalProperties.h"
#include "mock/MockClock.h"
#include "core/ScheduleTest.h"
#include "core/Translations.h"
#include "platform/Services.h"
#include "app/SharedState.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate kTuesday(2026, 3, 3);
const QDate kWednesday(2026, 3, 4);
const QDate kSunday(2026, 3, 1);
const QDate kSaturday(2026, 3, 7);

std::shared_ptr<ScheduleEntry> entry(QTime start, QTime end, qint64 day = 0, const QString& bundle = QString(),
                                     bool enabled = true, const QString& app = Translations::t_AllProtectedApps()) {
    auto e = std::make_shared<ScheduleEntry>();
    // Made on another day: only the time of day may count.
    e->HourStart = QDateTime(QDate(2019, 7, 14), start);
    e->HourEnd = QDateTime(QDate(2019, 7, 14), end);
    e->day = day;
    e->lockedappbundle = bundle;
    e->lockedapp = bundle.isEmpty() ? app : bundle;
    e->Enabled = enabled;
    return e;
}

using Entries = std::vector<std::shared_ptr<ScheduleEntry>>;

// Entries are made when the case runs: the string table is not there while the table is set up.
struct Case {
    const char* label;
    std::function<Entries()> entries;
    QDateTime now;
    QString name;
    bool allowed;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

class ScheduleCheck : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        platform::Services::reset();
        SharedState::resetAll();
    }
};

TEST_P(ScheduleCheck, AnswersAtTheInjectedMoment) {
    const Case& c = GetParam();
    GlobalProperties::ScheduleList = c.entries();
    MockClock::install(c.now);
    EXPECT_EQ(core::checkDatums(c.name), c.allowed) << c.label;
}

QDateTime at(QDate date, int h, int m, int s, int ms = 0) {
    return QDateTime(date, QTime(h, m, s, ms));
}

const QTime kNoon(12, 0);
const QTime kSix(18, 0);

INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleCheck,
    ::testing::Values(
        Case{"empty list", [] { return Entries{}; }, at(kTuesday, 13, 0, 0), "Calculator", false},
        Case{"before the start", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 11, 59, 59), "Calculator", false},
        Case{"exactly the start", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 12, 0, 0), "Calculator", false},
        Case{"start, milliseconds later", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 12, 0, 0, 900), "Calculator", false},
        Case{"a second after the start", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 12, 0, 1), "Calculator", true},
        Case{"a second before the end", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 17, 59, 59), "Calculator", true},
        Case{"exactly the end", [] { return Entries{entry(kNoon, kSix)}; }, at(kTuesday, 18, 0, 0), "Calculator", false},
        Case{"day 3 on a Tuesday", [] { return Entries{entry(kNoon, kSix, 3)}; }, at(kTuesday, 13, 0, 0), "Calculator", true},
        Case{"day 3 on a Wednesday", [] { return Entries{entry(kNoon, kSix, 3)}; }, at(kWednesday, 13, 0, 0), "Calculator", false},
        Case{"day 1 is Sunday", [] { return Entries{entry(kNoon, kSix, 1)}; }, at(kSunday, 13, 0, 0), "Calculator", true},
        Case{"day 7 is Saturday", [] { return Entries{entry(kNoon, kSix, 7)}; }, at(kSaturday, 13, 0, 0), "Calculator", true},
        Case{"day 8 matches no day", [] { return Entries{entry(kNoon, kSix, 8)}; }, at(kSaturday, 13, 0, 0), "Calculator", false},
        Case{"midnight-crossing, evening", [] { return Entries{entry(QTime(22, 0), QTime(6, 0))}; }, at(kTuesday, 23, 0, 0), "Calculator",
             false},
        Case{"midnight-crossing, morning", [] { return Entries{entry(QTime(22, 0), QTime(6, 0))}; }, at(kTuesday, 5, 0, 0), "Calculator",
             false},
        Case{"start equals end", [] { return Entries{entry(kNoon, kNoon)}; }, at(kTuesday, 12, 0, 0), "Calculator", false},
        Case{"disabled", [] { return Entries{entry(kNoon, kSix, 0, QString(), false)}; }, at(kTuesday, 13, 0, 0), "Calculator", false},
        Case{"entry for this application", [] { return Entries{entry(kNoon, kSix, 0, "Calculator")}; }, at(kTuesday, 13, 0, 0),
             "Calculator", true},
        Case{"entry for another application", [] { return Entries{entry(kNoon, kSix, 0, "Mail")}; }, at(kTuesday, 13, 0, 0), "Calculator",
             false},
        Case{"another application named like the all-applications text", [] { return Entries{entry(kNoon, kSix, 0, Translations::t_AllProtectedApps())}; }, at(kTuesday, 13, 0, 0), "Calculator",
             false},
        Case{"all-applications text of another language", [] { return Entries{entry(kNoon, kSix, 0, QString(), true, "Alle beschermde apps")}; }, at(kTuesday, 13, 0, 0), "Calculator",
             false},
        Case{"one passing entry among others", [] { return Entries{entry(kNoon, kSix, 0, QString(), false), entry(kNoon, kSix, 0, "Mail"), entry(QTime(9, 0), kNoon, 3)}; },
             at(kTuesday, 10, 0, 0), "Calculator", true},
        Case{"one passing entry, order reversed", [] { return Entries{entry(QTime(9, 0), kNoon, 3), entry(kNoon, kSix, 0, "Mail"), entry(kNoon, kSix, 0, QString(), false)}; },
             at(kTuesday, 10, 0, 0), "Calculator", true}),
    [](const auto& testInfo) { return std::to_string(testInfo.index); });

TEST(ScheduleEntryDays, NamesTheDayNumbers) {
    ScheduleEntry probe;
    const QString expected[] = {Translations::t_Every(),   Translations::t_Sunday(),     Translations::t_Monday(),
                                Translations::t_Tuesday(), Translations::t_Wednessday(), Translations::t_Thursday(),
                                Translations::t_Friday(),  Translations::t_Saterday()};
    for (qint64 day = 0; day <= 7; ++day) {
        EXPECT_EQ(probe.getDayNameString(day), expected[day]) << day;
    }
    EXPECT_EQ(probe.getDayNameString(8), QString());
    EXPECT_EQ(probe.getDayNameString(-1), QString());

    // The name of today, whatever date it is given.
    MockClock::install(QDateTime(kSaturday, kNoon));
    EXPECT_EQ(probe.getDayName(QDateTime(kTuesday, kNoon)), Translations::t_Saterday());
    platform::Services::reset();
}

} // namespace
