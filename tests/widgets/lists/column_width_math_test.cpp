#include "widgets/lists/ColumnWidthMath.h"

#include <gtest/gtest.h>

using namespace ColumnWidthMath;

namespace {

struct ExpressionCase {
    columnWidthCalcTypes calc;
    const char* expression;
    columnWidthTypes type;
    double value;
};

std::vector<int> widthsOf(const std::vector<ColumnGeometry>& geometry) {
    std::vector<int> widths;
    for (const auto& column : geometry) {
        widths.push_back(column.width);
    }
    return widths;
}

std::vector<ColumnExpressions> widthExpressions(std::initializer_list<const char*> widths) {
    std::vector<ColumnExpressions> columns;
    for (const char* width : widths) {
        columns.push_back({QString::fromUtf8(width), QString(), QString()});
    }
    return columns;
}

} // namespace

TEST(ColumnWidthMath, ReadsExpressions) {
    const ExpressionCase cases[] = {
        {calcWidth, "", star, 1},          {calcMinWidth, "", absolute, 0},     {calcMaxWidth, "  ", percent, 100},
        {calcWidth, "120", absolute, 120}, {calcWidth, " 25% ", percent, 25},   {calcWidth, "1.25*", star, 1.25},
        {calcWidth, "*", star, 1},         {calcWidth, "3abc", star, 3},        {calcWidth, "0.5*", star, 1},
        {calcWidth, "-20", star, 1},       {calcWidth, "33.5", absolute, 33.5}, {calcWidth, "40 %", percent, 40},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(determineColumnWidthType(c.calc, QString::fromUtf8(c.expression), value), c.type) << c.expression;
        EXPECT_DOUBLE_EQ(value, c.value) << c.expression;
    }
}

TEST(ColumnWidthMath, OneShareFillsTheListLessOneSpacing) {
    const auto geometry = recalcColumnWidths(widthExpressions({""}), 417, 3);
    ASSERT_EQ(geometry.size(), 1u);
    EXPECT_EQ(geometry[0].width, 414);
    EXPECT_EQ(geometry[0].minWidth, 0);
    EXPECT_EQ(geometry[0].maxWidth, 417);
    EXPECT_TRUE(geometry[0].shown);
}

TEST(ColumnWidthMath, DividesWhatIsLeftAmongShares) {
    struct Case {
        std::initializer_list<const char*> expressions;
        int available;
        int spacing;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {{"100", "25%", "*"}, 400, 0, {100, 100, 200}},
        {{"*", "*", "*"}, 100, 0, {33, 33, 34}},
        {{"*", "*", "*"}, 11, 0, {4, 4, 3}},
        {{"*", "*"}, 200, 3, {97, 97}},
        {{"1*", "2*"}, 300, 0, {100, 200}},
        {{"*", "0", "0"}, 417, 0, {417, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(widthsOf(recalcColumnWidths(widthExpressions(c.expressions), c.available, c.spacing)), c.widths)
            << c.available;
    }
}

TEST(ColumnWidthMath, ZeroWidthsHideOrShowColumns) {
    std::vector<ColumnExpressions> columns = {
        {"0", "", ""},   // a plain 0 hides its column
        {"0%", "", ""},  // 0 percent stays shown
        {"50", "", "*"}, // a maximum read as a share gives 0 pixels
        {"0", "10", ""}, // a minimum keeps it shown
    };
    const auto geometry = recalcColumnWidths(columns, 300, 0);
    EXPECT_FALSE(geometry[0].shown);
    EXPECT_TRUE(geometry[1].shown);
    EXPECT_EQ(geometry[1].width, 0);
    EXPECT_EQ(geometry[2].maxWidth, 0);
    EXPECT_TRUE(geometry[3].shown);
}

TEST(ColumnWidthMath, ScrollerWidthIsRoundedUp) {
    EXPECT_EQ(availableWidth(415.5, true, 15.2), 399);
    EXPECT_EQ(availableWidth(417, false, 15), 417);
}

TEST(ColumnWidthMath, ReverseStepRewritesExpressionsFromWidths) {
    struct Case {
        std::vector<ColumnWidthState> columns;
        int spacing;
        std::vector<QString> expressions;
    };
    const Case cases[] = {
        {{{100, "100"}, {50, "*"}, {150, "*"}}, 0, {"100", "1*", "3*"}},
        {{{75, "10%"}, {100, "*"}, {125, "2*"}}, 0, {"25%", "1*", "1.25*"}},
        {{{30, "*"}, {45, "*"}}, 3, {"1*", "1.5*"}},
        {{{100, "50%"}, {200, "200"}}, 0, {"33.33333%", "200"}},
        {{{120.4, "1*"}, {0, "*"}}, 0, {"1*", "0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reverseWidthExpressions(c.columns, c.spacing), c.expressions);
    }
}

TEST(ColumnWidthMath, ReverseStepWithEveryColumnZeroWide) {
    const std::vector<ColumnWidthState> columns = {{0, "*"}, {0, "25%"}, {0, "0"}};
    EXPECT_EQ(reverseWidthExpressions(columns, 3), (std::vector<QString>{"0", "0%", "0"}));
}

TEST(ColumnWidthMath, WrittenExpressionsReadBackToTheirValues) {
    const auto expressions = reverseWidthExpressions({{75, "%"}, {100, "*"}, {125, "*"}}, 0);
    double value = 0;
    EXPECT_EQ(determineColumnWidthType(calcWidth, expressions[2], value), star);
    EXPECT_DOUBLE_EQ(value, 1.25);
    EXPECT_EQ(determineColumnWidthType(calcWidth, expressions[0], value), percent);
    EXPECT_DOUBLE_EQ(value, 25);
}

TEST(ColumnWidthMath, TrimPeriodDropsOnlyOneFinalPeriod) {
    EXPECT_EQ(trimPeriod("25."), "25");
    EXPECT_EQ(trimPeriod("25.."), "25.");
    EXPECT_EQ(trimPeriod("1.5"), "1.5");
    EXPECT_EQ(trimPeriod(""), "");
}
