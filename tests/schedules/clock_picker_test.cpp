#include "schedules/ClockTimePicker.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Hand = ClockTimePicker::Hand;

TEST(ClockTimePicker, HandsTurnTheTimeTheShorterWayRound) {
    const struct {
        QTime from;
        Hand hand;
        double angle;
        QTime to;
    } cases[] = {
        {QTime(10, 20), Hand::Minute, 90.0, QTime(10, 15)},
        {QTime(10, 55), Hand::Minute, 30.0, QTime(11, 5)},    // past twelve: the next hour
        {QTime(11, 5), Hand::Minute, 330.0, QTime(10, 55)},   // back past twelve: the hour before
        {QTime(23, 58), Hand::Minute, 6.0, QTime(0, 1)},      // round midnight
        {QTime(10, 20), Hand::Hour, 90.0, QTime(3 + 12, 20)}, // 10 to 3 the shorter way: through noon
        {QTime(10, 0), Hand::Hour, 270.0, QTime(9, 0)},
        {QTime(13, 30), Hand::Hour, 15.0, QTime(12, 30)}, // the hand at half past points between marks
        {QTime(0, 30), Hand::Hour, 340.0, QTime(23, 30)},
        {QTime(9, 41, 7), Hand::Minute, 0.0, QTime(10, 0, 7)}, // seconds are left alone
        {QTime(9, 41), Hand::None, 180.0, QTime(9, 41)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockTimePicker::turnedTo(c.from, c.hand, c.angle), c.to)
            << c.from.toString().toStdString() << " " << c.angle;
    }
}

TEST(ClockTimePicker, KeyboardStepsTheTimeAndKeepsTheDate) {
    ClockTimePicker clock;
    clock.resize(128, 128);
    const QDateTime start(QDate(2024, 2, 29), QTime(23, 30));
    clock.setDateValue(start);
    QSignalSpy action(&clock, &ClockTimePicker::Action);
    EXPECT_EQ(action.size(), 0);

    QTest::keyClick(&clock, Qt::Key_PageUp);
    EXPECT_EQ(clock.dateValue(), QDateTime(QDate(2024, 2, 29), QTime(0, 30)));
    QTest::keyClick(&clock, Qt::Key_Down);
    QTest::keyClick(&clock, Qt::Key_PageDown);
    EXPECT_EQ(clock.dateValue(), QDateTime(QDate(2024, 2, 29), QTime(23, 29)));
    EXPECT_EQ(action.size(), 3);
}

} // namespace
