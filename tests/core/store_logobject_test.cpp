#include "core/LogObject.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QStringList names(const LogObject& log) {
    QStringList result;
    for (int i = 0; i < log.count(); ++i) {
        result << log.nameAt(i);
    }
    return result;
}

TEST(LogObject, KeepsMemberOrderThroughWritingAndReading) {
    LogObject log;
    log.setValue(QStringLiteral("Tuesday, 3 March 2026"), QStringLiteral("a!!!"));
    log.setValue(QStringLiteral("Monday, 9 March 2026"), QStringLiteral("b!!!"));
    log.setValue(QStringLiteral("Friday, 1 January 2027"), QStringLiteral("c!!!"));
    log.setValue(QStringLiteral("Tuesday, 3 March 2026"), QStringLiteral("a!!!d!!!")); // stays in its place

    const auto read = LogObject::fromJson(log.toJson());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(names(*read), (QStringList{"Tuesday, 3 March 2026", "Monday, 9 March 2026", "Friday, 1 January 2027"}));
    EXPECT_EQ(read->value(QStringLiteral("Tuesday, 3 March 2026")).toString(), QStringLiteral("a!!!d!!!"));
}

TEST(LogObject, WritesCompactJsonWithEscapes) {
    LogObject log;
    EXPECT_EQ(log.toJson(), QByteArray("{}"));
    log.setValue(QStringLiteral("day"), QString::fromUtf8("10:15 - Application \"Wörd\" ok\\\n!!!"));
    log.setValue(QStringLiteral("z"), QStringLiteral("x"));
    EXPECT_EQ(log.toJson(), QByteArray("{\"day\":\"10:15 - Application \\\"Wörd\\\" ok\\\\\\n!!!\",\"z\":\"x\"}"));
}

TEST(LogObject, ReadsAnyValidJsonObjectInItsOrder) {
    const auto read = LogObject::fromJson(" \n{ \"b\" : \"1\" ,\"a\":{\"x\":[1,\"}\"]}, \"c\":[\"{\"], \"d\":12.5,"
                                          "\"e\":null,\"f\":true, \"\\u00e9\\\"q\":\"\\/\"}\r\n");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(names(*read), (QStringList{"b", "a", "c", "d", "e", "f", QString::fromUtf8("é\"q")}));
    EXPECT_EQ(read->valueAt(1).toObject().value("x").toArray().at(1).toString(), QStringLiteral("}"));
    EXPECT_EQ(read->valueAt(6).toString(), QStringLiteral("/"));
    EXPECT_EQ(LogObject::textOf(read->valueAt(2)), QStringLiteral("[\"{\"]"));
    EXPECT_EQ(LogObject::textOf(read->valueAt(3)), QStringLiteral("12.5"));
    EXPECT_EQ(LogObject::textOf(read->valueAt(4)), QString());
}

// A day given twice loses none of its events, also at the next save.
TEST(LogObject, DuplicateDayKeepsFirstPlaceAndBothEvents) {
    const auto read = LogObject::fromJson("{\"D\":\"a!!!\",\"E\":\"x!!!\",\"D\":\"b!!!\"}");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(names(*read), (QStringList{"D", "E"}));
    EXPECT_EQ(read->value("D").toString(), QStringLiteral("a!!!b!!!"));
    EXPECT_EQ(read->toJson(), QByteArray("{\"D\":\"a!!!b!!!\",\"E\":\"x!!!\"}"));
}

TEST(LogObject, ByteOrderMarkBeforeTheTextIsAccepted) {
    const auto read = LogObject::fromJson("\xEF\xBB\xBF{\"D\":\"a!!!\"}");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("D").toString(), QStringLiteral("a!!!"));
    EXPECT_FALSE(LogObject::fromJson("\xEF\xBB{\"D\":\"a!!!\"}").has_value()); // half a mark is damage
}

TEST(LogObject, EmptyOrBlankTextIsAnEmptyLogAndDamageIsRefused) {
    for (const QByteArray& empty : {QByteArray(), QByteArray(" \r\n\t ")}) {
        const auto read = LogObject::fromJson(empty);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(read->isEmpty());
    }
    for (const QByteArray& bad : {QByteArray("[\"a\"]"), QByteArray("\"a\""), QByteArray("{\"a\":\"1\""),
                                  QByteArray("{\"a\" \"1\"}"), QByteArray("{\"a\":\"1\"} x"), QByteArray("not json")}) {
        EXPECT_FALSE(LogObject::fromJson(bad).has_value()) << bad.constData();
    }
}

// Only the compact text the log is written in may be added to at its end; any other text, valid or not,
// is left to a rewrite.
TEST(LogObject, LayoutOnlyOfTheCompactForm) {
    const auto layout = LogObject::layoutOf("{\"b\":\"1!!!\",\"a\":{\"x\":\"}\"},\"c\\\"\":\"\\\"!!!\"}");
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->days, (QSet<QString>{"b", "a", "c\""}));
    EXPECT_EQ(layout->lastDay, QStringLiteral("c\""));
    EXPECT_TRUE(layout->lastIsText);
    EXPECT_FALSE(LogObject::layoutOf("{\"a\":\"1\",\"b\":2}")->lastIsText);
    EXPECT_TRUE(LogObject::layoutOf("{}")->days.isEmpty());
    for (const QByteArray& other :
         {QByteArray("{ }"), QByteArray("{\"a\": \"1\"}"), QByteArray("{\"a\":\"1\"}\n"), QByteArray("\xEF\xBB\xBF{}"),
          QByteArray("{\"a\":\"1\",\"a\":\"2\"}"), QByteArray("{\"a\":\"1\""), QByteArray("[\"a\"]"), QByteArray()}) {
        EXPECT_FALSE(LogObject::layoutOf(other).has_value()) << other.constData();
    }
}

} // namespace
