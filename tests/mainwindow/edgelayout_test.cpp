#include "mainwindow/EdgeLayout.h"

#include <gtest/gtest.h>

TEST(EdgeLayout, LocksDecideWhetherAControlGrowsMovesOrStays) {
    using L = EdgeLayout;
    struct Case {
        EdgeLayout::Locks locks;
        QRect expected;
    };
    const QRect design(100, 50, 40, 30);
    const Case cases[] = {
        {L::Left | L::Top, {100, 50, 40, 30}},
        {{}, {100, 50, 40, 30}},
        {L::Left | L::Right | L::Top, {100, 50, 50, 30}},
        {L::Right | L::Top, {110, 50, 40, 30}},
        {L::Left | L::Bottom, {100, 45, 40, 30}},
        {L::Left | L::Top | L::Right | L::Bottom, {100, 50, 50, 25}},
        {L::Top | L::Bottom, {100, 50, 40, 25}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EdgeLayout::anchored(design, c.locks, 10, -5), c.expected) << int(c.locks);
    }
}
