#include "store_fixture.h"

#include "mock/MockClock.h"
#include "core/Pictures.h"
#include "core/Translations.h"
#include "core/LogStore.h"
#include "core/StoreFile.h"
#include "platform/Paths.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/ListCellTV.h"

#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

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

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What a rewrite of the whole log writes after recording `text` (with its separator) into `day`.
QByteArray rewritten(const QByteArray& file, const QString& day, const QString& text) {
    auto log = LogObject::fromJson(file);
    EXPECT_TRUE(log.has_value());
    log->setValue(day, LogObject::textOf(log->value(day)) + text + "!!!");
    return log->toJson();
}

// A log of `days` days from `first` on, a few kilobytes of attempts each, as the program writes it.
QByteArray logOfDays(const QDate& first, int days) {
    LogObject log;
    const QString attempts = QStringLiteral("10:15 - Application \"gedit\" password entry failed.!!!").repeated(100);
    for (int n = 0; n < days; ++n) {
        log.setValue(longDate(QDateTime(first.addDays(n), QTime(8, 0))), attempts);
    }
    return log.toJson();
}

// A log in the program's form of exactly `size` bytes: one day, `day`, of attempts as the program writes
// them, the first one longer to make up the size.
QByteArray logOfSize(const QString& day, qint64 size) {
    const QByteArray attempt = "10:15 - Application \\\"gedit\\\" password entry failed.!!!";
    const QByteArray head = "{\"" + day.toUtf8() + "\":\"";
    const qint64 room = size - head.size() - 2;
    const qint64 count = room / attempt.size() - 1;
    const QByteArray first = QByteArray(room - count * attempt.size() - 3, 'x') + "!!!";
    return head + first + attempt.repeated(count) + "\"}";
}

// The modality of each message shown: one met while the lock window is up must not block it.
QList<Qt::WindowModality> messageModalities() {
    QList<Qt::WindowModality> modalities;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) {
            modalities << widget->windowModality();
        }
    }
    return modalities;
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

    // A new start of the program, with its log page open.
    void restart() {
        window->hide();
        list()->DeleteAllRows();
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
        core::load_logdatabase();
        openLogPage();
    }

    QStringList keptAside(const QString& why = QStringLiteral("damaged")) const {
        return QDir(platform::Paths::appDataFolder())
            .entryList({QStringLiteral("SentrelDatabase.plist.") + why + QStringLiteral("-*")}, QDir::Files);
    }
};

// An attempt is added at the end of the file, its earlier bytes untouched, and the file then holds what a
// rewrite of the whole log would have written; where an end is not enough, the log is rewritten whole.
// Nothing of the log is read into memory for it.
TEST_F(LogStore, RecordingAddsToTheEndWhatARewriteWouldWrite) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7));
    const QByteArray large = logOfDays(QDate(2025, 3, 3), 366); // two megabytes, the last day is `moment`'s
    const QByteArray noToday = logOfDays(QDate(2025, 3, 2), 366);
    const struct {
        const char* label;
        QByteArray file;
        bool appends;
    } cases[] = {
        {"the last day", large, true},
        {"a new day", noToday, true},
        {"an empty log", "{}", true},
        {"a day earlier in the file", logOfDays(QDate(2026, 3, 3), 3), false},
        {"white space between tokens", "{ \"Day\" : \"a!!!\" }", false},
        {"a last day that is not a text", "{\"" + longDate(moment).toUtf8() + "\":7}", false},
    };
    MockClock::install(moment);
    const QString text = event(moment, "vlc", Translations::t_passwordentryfailed());
    for (const auto& c : cases) {
        writeFile(logPath(), c.file);
        const ino_t inode = inodeOf(logPath());
        GlobalProperties::LogDictionary = std::make_shared<LogObject>(); // a new run

        core::append_Log("vlc", Translations::t_passwordentryfailed(), false, false);

        const QByteArray written = readFile(logPath());
        EXPECT_EQ(written, rewritten(c.file, longDate(moment), text)) << c.label;
        if (c.appends) {
            EXPECT_EQ(inodeOf(logPath()), inode) << c.label;
            EXPECT_TRUE(written.startsWith(c.file.left(c.file.size() - 2))) << c.label;
            EXPECT_EQ(GlobalProperties::LogDictionary->count(), 1) << c.label;
        }
    }
    EXPECT_TRUE(takeMessages().isEmpty());
}

// The start-up leaves the log file unread, so a launch held meanwhile meets its lock window at once; the
// log page reads it when it is first shown, with the attempts recorded before.
TEST_F(LogStore, StartUpLeavesTheLogUnreadUntilItsPageIsShown) {
    const QByteArray file = logOfDays(QDate(2026, 3, 1), 2);
    writeFile(logPath(), file);
    core::load_logdatabase();
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_TRUE(GlobalProperties::LogDictionary->isEmpty());

    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7));
    MockClock::install(moment);
    core::append_Log("vlc", Translations::t_launchedvalidpassword(), true, false);
    const QString text = event(moment, "vlc", Translations::t_launchedvalidpassword());
    EXPECT_EQ(rows(), (QStringList{longDate(moment), text}));

    openLogPage();
    // The page shows the file; LogDictionary keeps only the attempts of this run.
    EXPECT_EQ(days(), QStringList{longDate(moment)});
    EXPECT_EQ(rows().size(), 3 + 2 * 100 + 1);
    EXPECT_EQ(rows().last(), text);
    EXPECT_EQ(rows().at(rows().size() - 2), longDate(moment));
}

// A damaged log met by the first attempt is kept aside whole, as at a start.
TEST_F(LogStore, DamagedLogMetByAnAttemptIsKeptAside) {
    const QByteArray damaged = "{\"day\":\"event!!!\"";
    writeFile(logPath(), damaged);
    core::load_logdatabase();
    MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);

    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_EQ(readFile(platform::Paths::appDataFolder() + "/" + keptAside().first()), damaged);
    EXPECT_EQ(messageModalities(), QList<Qt::WindowModality>{Qt::NonModal});
    EXPECT_EQ(takeMessages().size(), 1);
    const auto log = LogObject::fromJson(readFile(logPath()));
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->count(), 1);
}

// An attempt the file cannot take is told (once, not at every attempt), kept, and written with the next
// attempt that can be saved; a write cut short leaves the file as it was.
TEST_F(LogStore, AttemptsThatCannotBeSavedAreToldAndWrittenLater) {
    const QByteArray file = logOfDays(QDate(2026, 3, 1), 2);
    for (const rlim_t room : {rlim_t(0), rlim_t(file.size())}) {
        writeFile(logPath(), file);
        restart();
        MockClock& clock = MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
        QByteArray expected = file;
        {
            NoRoomForWrites noRoom(room);
            for (const char* app : {"a", "b"}) {
                core::append_Log(app, Translations::t_passwordentryfailed(), false, false);
                expected = rewritten(expected, longDate(clock.currentDateTime()),
                                     event(clock.currentDateTime(), app, Translations::t_passwordentryfailed()));
                clock.advanceSeconds(60);
            }
            EXPECT_EQ(readFile(logPath()), file) << room;
        }
        EXPECT_EQ(messageModalities(), QList<Qt::WindowModality>{Qt::NonModal}) << room;
        EXPECT_EQ(takeMessages().size(), 1) << room;
        EXPECT_EQ(rows().size(), 2 + 2 * 100 + 1 + 2) << room; // the new day's header, then its events

        core::append_Log("c", Translations::t_passwordentryfailed(), false, false);
        expected = rewritten(expected, longDate(clock.currentDateTime()),
                             event(clock.currentDateTime(), "c", Translations::t_passwordentryfailed()));
        EXPECT_EQ(readFile(logPath()), expected) << room;
        EXPECT_TRUE(takeMessages().isEmpty()) << room;
    }
}

// A Clear the file cannot take is told, and the page shows the log again.
TEST_F(LogStore, ClearThatCannotBeSavedLeavesTheLog) {
    const QByteArray file = logOfDays(QDate(2026, 3, 1), 2);
    writeFile(logPath(), file);
    restart();
    MockClock::install(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    NoRoomForWrites noRoom;
    // Recorded, and not yet saved.
    core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
    const QStringList shown = rows();
    const QByteArray recorded = GlobalProperties::LogDictionary->toJson();
    takeMessages();

    window->PushButton1()->click();

    EXPECT_EQ(takeMessages().size(), 1);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(GlobalProperties::LogDictionary->toJson(), recorded);
    EXPECT_EQ(readFile(logPath()), file);
}

// The log never grows past what its page reads: an attempt that would take it past keeps the full log aside
// whole, readable where the user is told it is, and starts a new log; so does the first attempt into a log
// that grew past it before.
TEST_F(LogStore, FullLogIsKeptAsideAndANewOneStarted) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7));
    const struct {
        const char* label;
        qint64 size;
    } cases[] = {
        {"an attempt would take it past its limit", StoreFile::kLargeStoreCap - 10},
        {"grown past its limit before", StoreFile::kLargeStoreCap + (qint64(1) << 20)},
    };
    MockClock::install(moment);
    for (const auto& c : cases) {
        QDir(platform::Paths::appDataFolder()).removeRecursively();
        const QByteArray full = logOfSize(longDate(moment), c.size);
        writeFile(logPath(), full);
        const ino_t inode = inodeOf(logPath());
        GlobalProperties::LogDictionary = std::make_shared<LogObject>(); // a new run

        core::append_Log("vlc", Translations::t_passwordentryfailed(), false, false);

        const QStringList aside = keptAside(QStringLiteral("full"));
        ASSERT_EQ(aside.size(), 1) << c.label;
        const QString asidePath = platform::Paths::appDataFolder() + "/" + aside.first();
        EXPECT_EQ(inodeOf(asidePath), inode) << c.label;
        EXPECT_EQ(QFileInfo(asidePath).size(), full.size()) << c.label;
        EXPECT_EQ(readFile(logPath()),
                  rewritten("{}", longDate(moment), event(moment, "vlc", Translations::t_passwordentryfailed())))
            << c.label;
        EXPECT_EQ(messageModalities(), QList<Qt::WindowModality>{Qt::NonModal}) << c.label;
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1) << c.label;
        EXPECT_TRUE(messages.first().contains(aside.first())) << c.label;
    }
}

// A log larger than the page reads at once is listed in steps while the program goes on: attempts recorded
// meanwhile are written to its end and follow its rows, and nothing of it is taken for damage.
TEST_F(LogStore, LargeLogIsListedInStepsWhileAttemptsGoOn) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7));
    const QByteArray file = logOfSize(longDate(moment), qint64(3) << 20);
    const auto whole = LogObject::fromJson(file);
    ASSERT_TRUE(whole.has_value());
    const QStringList fileRows = [&] {
        QStringList events = whole->valueAt(0).toString().split("!!!");
        events.removeLast();
        return QStringList{whole->nameAt(0)} + events;
    }();
    writeFile(logPath(), file);
    MockClock::install(moment);

    restart();
    EXPECT_LT(list()->ListCount(), fileRows.size()) << "read whole before the page showed";
    core::append_Log("vlc", Translations::t_passwordentryfailed(), false, false);
    const QString attempt = event(moment, "vlc", Translations::t_passwordentryfailed());

    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->ListCount() == fileRows.size() + 1; }, 60000));
    EXPECT_EQ(list()->Cell(0, 0), fileRows.first());
    EXPECT_EQ(list()->Cell(fileRows.size() - 1, 0), fileRows.last());
    EXPECT_EQ(list()->Cell(fileRows.size(), 0), attempt);
    EXPECT_TRUE(showsRefused(fileRows.size()));
    EXPECT_EQ(list()->CellStyle(0, 0)->BackgroundColor, isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu);
    EXPECT_EQ(readFile(logPath()), rewritten(file, longDate(moment), attempt));
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(LogStore, PicturesTellTheOutcomesApart) {
    ASSERT_FALSE(dociconsmall().isNull());
    ASSERT_NE(dociconsmall().toImage(), doccheckiconsmall().toImage());
}

TEST_F(LogStore, FirstEventCreatesTheFile) {
    restart();
    EXPECT_EQ(list()->ListCount(), 0);

    const QDateTime moment(QDate(2026, 3, 3), QTime(9, 7, 30));
    MockClock::install(moment);
    EXPECT_EQ(core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false), moment);

    const QString text = event(moment, "gedit", Translations::t_launchedvalidpassword());
    EXPECT_EQ(readFile(logPath()),
              "{\"" + longDate(moment).toUtf8() + "\":\"" + QString(text).replace("\"", "\\\"").toUtf8() + "!!!\"}");
    EXPECT_EQ(rows(), (QStringList{longDate(moment), text}));
    EXPECT_TRUE(showsAllowed(1));
}

TEST_F(LogStore, EventTextsAndPictures) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(22, 15));
    MockClock::install(moment);
    const QString failed = Translations::t_passwordentryfailed();
    const QString photo = " " + Translations::t_Photoevidencetaken();
    core::append_Log("vlc", failed, false, true);
    core::append_Log("vlc", failed, false, false);
    core::append_Log("vlc", Translations::t_launchedvalidTouchID(), true, true);
    core::append_Log("vlc", Translations::t_touchidentryfailed(), false, true);

    const QStringList expected{event(moment, "vlc", failed) + photo, event(moment, "vlc", failed),
                               event(moment, "vlc", Translations::t_launchedvalidTouchID()),
                               event(moment, "vlc", Translations::t_touchidentryfailed()) + photo};
    EXPECT_EQ(rows(), QStringList{longDate(moment)} + expected);
    EXPECT_TRUE(showsRefused(1));
    EXPECT_TRUE(showsRefused(2));
    EXPECT_TRUE(showsAllowed(3));
    EXPECT_TRUE(showsRefused(4));
    EXPECT_EQ(GlobalProperties::LogDictionary->value(longDate(moment)).toString(), expected.join("!!!") + "!!!");
}

TEST_F(LogStore, DaysKeepTheirOrderAcrossARestart) {
    // Wednesday, Thursday, Friday: alphabetical order would put Friday first.
    const QDateTime moments[] = {QDateTime(QDate(2026, 3, 4), QTime(8, 0)), QDateTime(QDate(2026, 3, 5), QTime(8, 0)),
                                 QDateTime(QDate(2026, 3, 6), QTime(8, 0))};
    MockClock& clock = MockClock::install(moments[0]);
    for (const QDateTime& moment : moments) {
        clock.setCurrentDateTime(moment);
        core::append_Log("gedit", Translations::t_passwordentryfailed(), false, false);
    }
    // A live event of a new day gets its header row at once, as the list built again shows it.
    const QString failed = Translations::t_passwordentryfailed();
    const QStringList listed{longDate(moments[0]), event(moments[0], "gedit", failed),
                             longDate(moments[1]), event(moments[1], "gedit", failed),
                             longDate(moments[2]), event(moments[2], "gedit", failed)};
    EXPECT_EQ(rows(), listed);
    const QByteArray written = readFile(logPath());

    restart();
    EXPECT_EQ(rows(), listed);
    ASSERT_TRUE(core::save_logdatabase());
    EXPECT_EQ(readFile(logPath()), written);
}

TEST_F(LogStore, BuildsTheListFromAnyStoredValue) {
    writeFile(logPath(), R"({"Day B":"one!!!two failed!!!tail","Day A":{"x":"failed"},"Day C":"","Day D":12})");
    restart();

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
    core::append_Log("a", "b", true, false);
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
        core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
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
    ASSERT_TRUE(core::save_logdatabase());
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
    core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
    window->PushButton1()->click();
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_TRUE(GlobalProperties::LogDictionary->isEmpty());
    EXPECT_EQ(readFile(logPath()), QByteArray("{}"));

    core::append_Log("vlc", Translations::t_launchedvalidpassword(), true, false);
    EXPECT_EQ(GlobalProperties::LogDictionary->count(), 1);
    EXPECT_EQ(list()->ListCount(), 2); // its day's header and the event
}

} // namespace

// Names come from desktop entries and may hold anything: each stays one event on one line, also when the
// log is read again, and only its outcome tells a refusal.
TEST_F(LogStore, AnyNameStaysOneEventAcrossARestart) {
    const QDateTime moment(QDate(2026, 3, 3), QTime(22, 15));
    MockClock::install(moment);
    const struct {
        QString name;
        bool allowed;
        QString written;
    } cases[] = {
        {"Wow!!! Player", true, QString::fromUtf8("Wow!!\u200B! Player")},
        {"Wow!!!!!!", false, QString::fromUtf8("Wow!!\u200B!!\u200B!!")},
        {"Two\nLines", true, "Two Lines"},
        {"Build failed Viewer", true, "Build failed Viewer"},
        {"Say \"failed\" twice", true, "Say \"failed\" twice"},
    };
    QStringList expected{longDate(moment)};
    for (const auto& c : cases) {
        const QString outcome =
            c.allowed ? Translations::t_launchedvalidpassword() : Translations::t_passwordentryfailed();
        core::append_Log(c.name, outcome, c.allowed, false);
        expected << event(moment, c.written, outcome);
    }

    restart();
    EXPECT_EQ(rows(), expected);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(showsAllowed(i + 1), cases[i].allowed) << cases[i].name.toStdString();
    }
}

// An event recorded while the log is shown goes under its day: a header row comes first when its day is not
// the last one listed (read from the file, or begun by an earlier event), and a header row is never repeated.
TEST_F(LogStore, AnEventOfANewDayGetsItsHeaderAtOnce) {
    const QDateTime yesterday(QDate(2026, 3, 3), QTime(22, 15));
    const QDateTime today(QDate(2026, 3, 4), QTime(7, 5));
    MockClock& clock = MockClock::install(yesterday);
    core::append_Log("vlc", Translations::t_launchedvalidpassword(), true, false);
    restart(); // the list is read from the file
    ASSERT_EQ(rows(),
              (QStringList{longDate(yesterday), event(yesterday, "vlc", Translations::t_launchedvalidpassword())}));

    core::append_Log("vlc", Translations::t_passwordentryfailed(), false, false); // still yesterday
    clock.setCurrentDateTime(today);
    core::append_Log("gedit", Translations::t_passwordentryfailed(), false, false);
    core::append_Log("gedit", Translations::t_launchedvalidpassword(), true, false);
    const QStringList expected{longDate(yesterday),
                               event(yesterday, "vlc", Translations::t_launchedvalidpassword()),
                               event(yesterday, "vlc", Translations::t_passwordentryfailed()),
                               longDate(today),
                               event(today, "gedit", Translations::t_passwordentryfailed()),
                               event(today, "gedit", Translations::t_launchedvalidpassword())};
    EXPECT_EQ(rows(), expected);
    ASSERT_NE(list()->CellStyle(3, 0), nullptr);
    EXPECT_EQ(list()->CellStyle(3, 0)->BackgroundColor, isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu);

    restart();
    EXPECT_EQ(rows(), expected);

    // After a Clear, the next event starts its day again.
    window->PushButton1()->click();
    core::append_Log("gedit", Translations::t_passwordentryfailed(), false, false);
    EXPECT_EQ(rows(), (QStringList{longDate(today), event(today, "gedit", Translations::t_passwordentryfailed())}));
}
