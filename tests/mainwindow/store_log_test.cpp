#include "store_fixture.h"

#include "core/MockClock.h"
#include "core/Pictures.h"
#include "core/Translations.h"
#include "mainwindow/LogStore.h"
#include "platform/Paths.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/ListCellTV.h"

#include <QLocale>

namespace {

QString logPath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist");
}

QString longDate(const QDateTime& moment) {
    return QLocale::system().toString(moment.date(), QLocale::LongFormat);
}

QString shortTime(const QDateTime& moment) {
    return QLocale::system().toString(moment.time(), QLocale::ShortFormat);
}

QString event(const QDateTime& moment, const QString& app, const QString& outcome) {
    return shortTime(moment) + " - Application \"" + app + "\" " + outcome;
}

class LogStore : public StoreTest {
protected:
    ListBoxTV* list() const { return window->cocoaListbox(); }

    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < list()->ListCount(); ++i) {
            texts << list()->Cell(i, 0);
        }
        return texts;
    }

    bool showsRefused(int row) const { return list()->RowPicture(row).toImage() == dociconsmall().toImage(); }
    bool showsAllowed(int row) const { return list()->RowPicture(row).toImage() == doccheckiconsmall().toImage(); }

    QStringList days() const {
        QStringList names;
        for (int i = 0; i < GlobalProperties::LogDictionary->count(); ++i) {
            names << GlobalProperties::LogDictionary->nameAt(i);
        }
        return names;
    }

    void restart() {
        list()->DeleteAllRows();
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
        GlobalMethodes::load_logdatabase();
    }

    QStringList keptAside() const {
        return QDir(platform::Paths::appDataFolder())
            .entryList({QStringLiteral("SentrelDatabase.plist.damaged-*")}, QDir::Files);
    }
};

TEST_F(LogStore, PicturesTellTheOutcomesApart) {
    ASSERT_FALSE(dociconsmall().isNull());
    ASSERT_NE(dociconsmall().toImage(), doccheckiconsmall().toImage());
}

TEST_F(LogStore, FirstEventCreatesTheFile) {
    GlobalMethodes::load_logdatabase();
    EXPECT_EQ(list()->ListCount(), 0);

    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7, 30));
    MockClock::install(moment);
    EXPECT_EQ(GlobalMethodes::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false), moment);

    const QString text = event(moment, "gedit", Translations::t_launchedvalidpassword());
    EXPECT_EQ(readFile(logPath()),
              "{\"" + longDate(moment).toUtf8() + "\":\"" + QString(text).replace("\"", "\\\"").toUtf8() + "!!!\"}");
    EXPECT_EQ(rows(), QStringList{text});
    EXPECT_TRUE(showsAllowed(0));
}

TEST_F(LogStore, EventTextsAndPictures) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(22, 15));
    MockClock::install(moment);
    const QString failed = Translations::t_passwordentryfailed();
    const QString photo = " " + Translations::t_Photoevidencetaken();
    GlobalMethodes::append_Log("vlc", failed, false, true);
    GlobalMethodes::append_Log("vlc", failed, false, false);
    GlobalMethodes::append_Log("vlc", Translations::t_launchedvalidTouchID(), true, true);
    GlobalMethodes::append_Log("vlc", Translations::t_touchidentryfailed(), false, true);

    const QStringList expected{event(moment, "vlc", failed) + photo, event(moment, "vlc", failed),
                               event(moment, "vlc", Translations::t_launchedvalidTouchID()),
                               event(moment, "vlc", Translations::t_touchidentryfailed()) + photo};
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(showsRefused(0));
    EXPECT_TRUE(showsRefused(1));
    EXPECT_TRUE(showsAllowed(2));
    EXPECT_TRUE(showsRefused(3));
    EXPECT_EQ(GlobalProperties::LogDictionary->value(longDate(moment)).toString(), expected.join("!!!") + "!!!");
}

TEST_F(LogStore, DaysKeepTheirOrderAcrossARestart) {
    // Wednesday, Thursday, Friday: alphabetical order would put Friday first.
    const QDateTime moments[] = {QDateTime(QDate(2026, 3, 4), QTime(8, 0)), QDateTime(QDate(2026, 3, 5), QTime(8, 0)),
                                 QDateTime(QDate(2026, 3, 6), QTime(8, 0))};
    MockClock& clock = MockClock::install(moments[0]);
    for (const QDateTime& moment : moments) {
        clock.setCurrentDateTime(moment);
        GlobalMethodes::append_Log("gedit", Translations::t_passwordentryfailed(), false, false);
    }
    // A live event of a new day gets no header row until the list is built again.
    EXPECT_EQ(list()->ListCount(), 3);
    const QByteArray written = readFile(logPath());

    restart();
    const QString failed = Translations::t_passwordentryfailed();
    EXPECT_EQ(days(), (QStringList{longDate(moments[0]), longDate(moments[1]), longDate(moments[2])}));
    EXPECT_EQ(rows(), (QStringList{longDate(moments[0]), event(moments[0], "gedit", failed), longDate(moments[1]),
                                   event(moments[1], "gedit", failed), longDate(moments[2]),
                                   event(moments[2], "gedit", failed)}));
    ASSERT_TRUE(GlobalMethodes::save_logdatabase());
    EXPECT_EQ(readFile(logPath()), written);
}

TEST_F(LogStore, BuildsTheListFromAnyStoredValue) {
    writeFile(logPath(), R"({"Day B":"one!!!two failed!!!tail","Day A":{"x":"failed"},"Day C":"","Day D":12})");
    GlobalMethodes::load_logdatabase();

    EXPECT_EQ(rows(), (QStringList{"Day B", "one", "two failed", "Day A", R"({"x":"failed"})", "Day C", "Day D"}));
    EXPECT_TRUE(showsAllowed(1));
    EXPECT_TRUE(showsRefused(2));
    EXPECT_TRUE(showsRefused(4));
    const quint32 header = isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu;
    for (const int row : {0, 3, 5, 6}) {
        EXPECT_EQ(list()->CellStyle(row, 0)->BackgroundColor, header) << row;
        EXPECT_TRUE(list()->RowPicture(row).isNull()) << row;
    }
    EXPECT_EQ(list()->CellStyle(1, 0)->BackgroundColor, ListCellTV::NoBackground);

    // Recording into a day whose value is not a text keeps what it held.
    MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    GlobalProperties::LogDictionary->setValue(longDate(Clock::currentDateTime()), 7);
    GlobalMethodes::append_Log("a", "b", true, false);
    EXPECT_EQ(GlobalProperties::LogDictionary->value(longDate(Clock::currentDateTime())).toString(),
              "7" + event(Clock::currentDateTime(), "a", "b") + "!!!");
}

TEST_F(LogStore, UnparsableFileIsKeptAside) {
    for (const QByteArray& damaged : {QByteArray("{\"day\":\"event!!!\""), QByteArray("[\"day\"]")}) {
        QDir(platform::Paths::appDataFolder()).removeRecursively();
        writeFile(logPath(), damaged);
        restart();
        EXPECT_EQ(list()->ListCount(), 0);
        EXPECT_TRUE(GlobalProperties::LogDictionary->isEmpty());
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_TRUE(messages.first().contains(keptAside().first()));

        MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
        GlobalMethodes::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
        const auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1) << damaged.constData();
        EXPECT_EQ(readFile(platform::Paths::appDataFolder() + "/" + aside.first()), damaged);
        const auto reread = LogObject::fromJson(readFile(logPath()));
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->count(), 1);
    }
}

// A byte-order mark and a day given twice are both the user's history: shown, kept and saved again.
TEST_F(LogStore, ByteOrderMarkAndRepeatedDayKeepTheHistory) {
    writeFile(logPath(), "\xEF\xBB\xBF{\"D\":\"a!!!\",\"D\":\"b!!!\"}");
    restart();
    EXPECT_EQ(rows(), (QStringList{"D", "a", "b"}));
    EXPECT_TRUE(keptAside().isEmpty());
    EXPECT_TRUE(takeMessages().isEmpty());
    ASSERT_TRUE(GlobalMethodes::save_logdatabase());
    EXPECT_EQ(readFile(logPath()), QByteArray("{\"D\":\"a!!!b!!!\"}"));
}

TEST_F(LogStore, BlankFileIsAnEmptyLog) {
    writeFile(logPath(), " \r\n\t");
    restart();
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_TRUE(keptAside().isEmpty());
    EXPECT_EQ(readFile(logPath()), QByteArray(" \r\n\t"));
}

TEST_F(LogStore, ClearedLogIsWrittenAsAnEmptyObject) {
    MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    GlobalMethodes::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
    list()->DeleteAllRows();
    GlobalProperties::LogDictionary->clear();
    ASSERT_TRUE(GlobalMethodes::save_logdatabase());
    EXPECT_EQ(readFile(logPath()), QByteArray("{}"));

    GlobalMethodes::append_Log("vlc", Translations::t_launchedvalidpassword(), true, false);
    EXPECT_EQ(GlobalProperties::LogDictionary->count(), 1);
    EXPECT_EQ(list()->ListCount(), 1);
}

} // namespace
