#include "core/LogListing.h"

#include "core/LogObject.h"
#include "core/Translations.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The rows a log object lists as: each day, then each piece of its text before a "!!!"; an object or an
// array as one row in its text form.
QStringList rowsOf(const LogObject& log) {
    QStringList rows;
    for (int i = 0; i < log.count(); ++i) {
        rows << log.nameAt(i);
        const QJsonValue value = log.valueAt(i);
        if (value.isObject() || value.isArray()) {
            rows << LogObject::textOf(value);
            continue;
        }
        QStringList pieces = LogObject::textOf(value).split(QStringLiteral("!!!"));
        pieces.removeLast();
        rows << pieces;
    }
    return rows;
}

// The listing of `text` read in steps of `step` bytes; its rows, or nothing when it is no log.
std::optional<QStringList> listed(const QByteArray& text, qint64 step) {
    LogListing listing(text);
    LogListing::State state = LogListing::State::Reading;
    while (state == LogListing::State::Reading) {
        state = listing.scan(step);
    }
    if (state != LogListing::State::Done) {
        return std::nullopt;
    }
    QStringList rows;
    for (int row = 0; row < listing.rowCount(); ++row) {
        rows << listing.text(row);
    }
    return rows;
}

// Reading the text whole and listing it, and listing it in steps of any size, agree: on whether it is a log,
// and on its rows. Texts with a day given twice are left to the next test: a log object joins their texts.
void expectListedAsRead(const QByteArray& text, const std::string& label) {
    const std::optional<LogObject> read = LogObject::fromJson(text);
    for (const qint64 step : {qint64(1), qint64(2), qint64(7), qint64(1) << 20}) {
        const std::optional<QStringList> rows = listed(text, step);
        ASSERT_EQ(rows.has_value(), read.has_value()) << label << ", steps of " << step;
        if (read) {
            EXPECT_EQ(*rows, rowsOf(*read)) << label << ", steps of " << step;
        }
    }
}

TEST(LogListing, ListsWhatReadingTheLogWholeAccepts) {
    const char* const texts[] = {
        "",
        " \r\n\t",
        "\v \f",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF{\"D\":\"a!!!\"}",
        "{}",
        " { } ",
        "{\"Monday\":\"10:15 - Application \\\"gedit\\\" password entry failed.!!!10:16 - x!!!\"}",
        "{\"D\":\"one!!!two failed!!!tail\",\"A\":{\"x\":\"failed\"},\"C\":\"\",\"N\":12,\"T\":true,\"Z\":null}",
        "{\"D\":[1,\"]\",{\"a\":[]}],\"E\":\"x!!!\"}",
        "{ \"D\" : \"a!!!\" , \"E\" :\t\"b!!!\" }",
        "{\"D\":\"!!!!!!!!\"}",
        "{\"D\":\"a\\u0021!!b!!\\u0021c\\!!!d!!!\"}",
        "{\"D\":\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\\\\!!!\"}",
        "{\"D\":\"W\xC3\xB6rd \xF0\x9F\x98\x80 \xEF\xBF\xBF!!!\"}",
        "{\"D\":\"a\\x!!!\"}",
        "{\"D\":\"raw\x01\x1f\x7f!!!\"}",
        "{\"N\":-0,\"M\":1.5e3,\"O\":1.}",
        "{\"\\u0044ay\":\"a!!!\"}",
        // no log
        "{",
        "}",
        "[\"D\"]",
        "\"D\"",
        "{\"D\":\"a!!!\"",
        "{\"D\":\"a!!!\"}x",
        "{\"D\":\"a!!!\"}\v",
        "\v{}",
        "{\"D\":\"a\\u12G4\"}",
        "{\"D\":\"\xC0\x80\"}",
        "{\"D\":\"\xED\xA0\x80\"}",
        "{\"D\":\"\xF4\x90\x80\x80\"}",
        "{\"D\":\"\xE2\x82\"}",
        "{\"D\":\"\xFF\"}",
        "{\"D\":\"\\\xC3\xA9\"}",
        "{\"D\":-}",
        "{\"D\":1e}",
        "{\"D\":01}",
        "{\"D\":1e999}",
        "{\"D\":tru}",
        "{\"D\":[1,]}",
        "{\"D\":[}",
        "{\"D\":}",
        "{\"D\" 1}",
        "{\"D\":1,}",
        "{,}",
        "{\"D\":\"a\",\"E\"}",
        "{\xEF\xBB\xBF}",
    };
    for (const char* text : texts) {
        expectListedAsRead(QByteArray(text), text);
    }
    // Deep nesting: Qt's reader refuses more than 1024 levels, the top level counted.
    for (const int depth : {1022, 1023, 1024}) {
        const QByteArray text = "{\"D\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
        expectListedAsRead(text, "depth " + std::to_string(depth));
    }
}

// Random damage to a log as the program writes it: every text is a log exactly when reading it whole finds
// one, with the same rows.
TEST(LogListing, AgreesWithReadingTheLogWholeOnDamagedTexts) {
    LogObject log;
    log.setValue(QStringLiteral("Tuesday, 3 March 2026"),
                 QString::fromUtf8("10:15 - Application \"W\u00f6rd!!\u200b!\" password entry failed.!!!"
                                   "10:16 - Application \"vlc\" launched with valid password.!!!"));
    log.setValue(QStringLiteral("Wednesday, 4 March 2026"), QStringLiteral("x\\y!!!\"z\"!!!"));
    const QByteArray whole = log.toJson();
    const QByteArray alphabet = QByteArrayLiteral("{}[]\",:!\\u0123456789abcdefEe.-+ \t\n\x01\x7f\xc3\xa9\xed\xf4\x80");
    QRandomGenerator generator(20260303);
    for (int n = 0; n < 3000; ++n) {
        QByteArray text = whole;
        for (int changes = 1 + generator.bounded(3); changes > 0; --changes) {
            const qsizetype at = generator.bounded(text.size() + 1);
            const char byte = alphabet.at(generator.bounded(alphabet.size()));
            switch (generator.bounded(3)) {
            case 0:
                text.insert(at, byte);
                break;
            case 1:
                text.remove(at, 1);
                break;
            default:
                if (at < text.size()) {
                    text[at] = byte;
                }
                break;
            }
        }
        // A day given twice is the next test's.
        const std::optional<LogObject> read = LogObject::fromJson(text);
        if (read && read->count() == 2 && read->nameAt(0) == read->nameAt(1)) {
            continue;
        }
        expectListedAsRead(text, text.toPercentEncoding(" {}[]\",:!").toStdString());
        if (HasFailure()) {
            return;
        }
    }
}

TEST(LogListing, DayGivenTwiceListsItsEventsUnderItsFirstPlace) {
    const std::optional<QStringList> rows = listed("{\"D\":\"a!!!\",\"E\":\"b!!!\",\"D\":\"c!!!\",\"D\":{\"x\":1}}", 3);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, (QStringList{"D", "a", "c", R"({"x":1})", "E", "b"}));
}

TEST(LogListing, RowsTellDaysAndOutcomesApart) {
    LogListing listing(QByteArray("{\"D\":\"9:00 - Application \\\"Build failed\\\" launched with valid password.!!!"
                                  "9:01 - Application \\\"vlc\\\" password entry failed.!!!\",\"E\":{\"failed\":1}}"));
    ASSERT_EQ(listing.scan(1 << 20), LogListing::State::Done);
    ASSERT_EQ(listing.rowCount(), 5);
    EXPECT_EQ(listing.kind(0), LogListing::Row::Day);
    EXPECT_EQ(listing.kind(1), LogListing::Row::Allowed);
    EXPECT_EQ(listing.kind(2), LogListing::Row::Refused);
    EXPECT_EQ(listing.kind(3), LogListing::Row::Day);
    EXPECT_EQ(listing.kind(4), LogListing::Row::Refused);
    EXPECT_EQ(listing.text(5), QString());
}

// A file is listed as it stood when the listing began: what is written at its end meanwhile, over its last
// bytes too, as recording an attempt does, changes none of its rows.
TEST(LogListing, ReadsTheFileAsItStoodWhenListingBegan) {
    QTemporaryDir folder;
    const QString path = folder.path() + "/log";
    const QByteArray text = "{\"D\":\"" + QByteArray("a!!!").repeated(1000) + "\"}";
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write(text);
    writer.flush();

    auto reader = std::make_unique<QFile>(path);
    ASSERT_TRUE(reader->open(QIODevice::ReadOnly));
    LogListing listing(std::move(reader));
    ASSERT_EQ(listing.scan(100), LogListing::State::Reading);
    ASSERT_TRUE(writer.seek(text.size() - 2));
    writer.write("b!!!\"}");
    writer.flush();
    while (listing.scan(100) == LogListing::State::Reading) {
    }
    ASSERT_EQ(listing.state(), LogListing::State::Done);
    ASSERT_EQ(listing.rowCount(), 1001);
    EXPECT_EQ(listing.text(1000), QStringLiteral("a"));

    writer.resize(10);
    writer.flush();
    EXPECT_EQ(listing.text(1000), QString()); // shortened behind its back: nothing to show, nothing broken
}

// A log kept through a change of language: the days and events written before it are read as what they are,
// in the language they were written in. Each case writes a day in one language, then the same day in
// another (the language now in force, which reads the log), and the next day in the first again; an event
// of the first language after the change lands in its own day's text, as rewriting the log puts it there.
TEST(LogListing, EntriesWrittenInAnotherLanguageReadAsWritten) {
    struct Case {
        const char* written; // the locale of the days before the change (LANG)
        const char* reading; // the locale in force after it
    };
    const Case cases[] = {{"C", "de_DE"}, {"de_DE", "C"}, {"en_US", "de_DE"}, {"de_DE", "en_US"}};
    const QLocale saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " then " + c.reading);
        const QLocale written(QString::fromLatin1(c.written));
        const QLocale reading(QString::fromLatin1(c.reading));
        // The texts a program in that locale writes.
        const auto language = [](const QLocale& locale) {
            return locale.language() == QLocale::German ? QStringLiteral("de") : QStringLiteral("en");
        };
        const auto event = [&](const QLocale& locale, int hour, int minute, bool allowed) {
            const QString outcome = allowed ? Translations::t_launchedvalidpassword(language(locale))
                                            : Translations::t_passwordentryfailed(language(locale));
            return locale.toString(QTime(hour, minute), QLocale::ShortFormat) + " - Application \"gedit\" " + outcome +
                   "!!!";
        };
        const QDate day(2026, 12, 18);
        LogObject log;
        log.appendValue(written.toString(day, QLocale::LongFormat),
                        event(written, 9, 0, false) + event(written, 9, 30, true) + event(written, 11, 0, false) +
                            event(written, 13, 0, false));
        log.appendValue(reading.toString(day, QLocale::LongFormat),
                        event(reading, 10, 0, false) + event(reading, 10, 30, true) + event(reading, 12, 0, true) +
                            event(reading, 21, 15, false));
        log.appendValue(written.toString(day.addDays(1), QLocale::LongFormat), event(written, 8, 0, true));

        QTemporaryDir folder;
        const QString path = folder.path() + "/SentrelDatabase.plist";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(log.toJson());
        file.close();
        QLocale::setDefault(reading);
        auto opened = std::make_unique<QFile>(path);
        ASSERT_TRUE(opened->open(QIODevice::ReadOnly));
        LogListing listing(std::move(opened));
        while (listing.scan(64) == LogListing::State::Reading) {
        }
        QLocale::setDefault(saved);
        ASSERT_EQ(listing.state(), LogListing::State::Done);

        using Row = LogListing::Row;
        const std::vector<std::pair<QString, Row>> expected = {
            {written.toString(day, QLocale::LongFormat), Row::Day},
            {event(written, 9, 0, false).chopped(3), Row::Refused},
            {event(written, 9, 30, true).chopped(3), Row::Allowed},
            {event(reading, 10, 0, false).chopped(3), Row::Refused},
            {event(reading, 10, 30, true).chopped(3), Row::Allowed},
            {event(written, 11, 0, false).chopped(3), Row::Refused},
            {event(reading, 12, 0, true).chopped(3), Row::Allowed},
            {event(written, 13, 0, false).chopped(3), Row::Refused},
            {event(reading, 21, 15, false).chopped(3), Row::Refused},
            {written.toString(day.addDays(1), QLocale::LongFormat), Row::Day},
            {event(written, 8, 0, true).chopped(3), Row::Allowed},
        };
        ASSERT_EQ(listing.rowCount(), int(expected.size()));
        for (int row = 0; row < listing.rowCount(); ++row) {
            EXPECT_EQ(listing.text(row), expected[size_t(row)].first) << "row " << row;
            EXPECT_EQ(listing.kind(row), expected[size_t(row)].second) << "row " << row;
        }
    }
}

} // namespace
