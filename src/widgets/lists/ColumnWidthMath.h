#pragma once

// ColumnWidthMath: the width-expression language of the table list and the arithmetic that turns
// expressions into pixel widths and back. Pure functions over plain values.
//   determineColumnWidthType(calc, expr, value&)            - reads one expression
//   calcColumnWidth(calc, expr, A, S, starSum&, R&, width&)  - one expression in pixels
//   recalcColumnWidths(columns, A, S)                         - widths, minimums, maximums, shown
//   reverseWidthExpressions(columns, S)                       - expressions from current widths
//   availableWidth(frame, scrollerShown, scrollerWidth)       - the width the columns may use
//   trimPeriod(text)                                          - drops one final "."
// An expression is "" (a width: one share; a minimum: 0 pixels; a maximum: 100 %), "120"
// (pixels), "25%" (percent of the available width) or "1.5*" (a weighted share of what is left).

#include <QString>

#include <vector>

namespace ColumnWidthMath {

enum columnWidthTypes { absolute = 0, percent = 1, star = 2 };
enum columnWidthCalcTypes { calcWidth = 0, calcMinWidth = 1, calcMaxWidth = 2 };

columnWidthTypes determineColumnWidthType(columnWidthCalcTypes calcType, const QString& expression, double& value);

columnWidthTypes calcColumnWidth(columnWidthCalcTypes calcType, const QString& expression, int availableWidth,
                                 int spacing, double& starSum, int& remainingWidth, int& width);

struct ColumnExpressions {
    QString width;
    QString minWidth;
    QString maxWidth;
};

struct ColumnGeometry {
    int width = 0;
    int minWidth = 0;
    int maxWidth = 0;
    bool shown = true;
};

std::vector<ColumnGeometry> recalcColumnWidths(const std::vector<ColumnExpressions>& columns, int availableWidth,
                                               int spacing);

struct ColumnWidthState {
    double width = 0; // the column's current width in pixels
    QString widthExpression;
};

// The new width expression of each column after the user resized one.
std::vector<QString> reverseWidthExpressions(const std::vector<ColumnWidthState>& columns, int spacing);

int availableWidth(double frameWidth, bool verticalScrollerShown, double scrollerWidth);

QString trimPeriod(const QString& text);

// Number formats that always use "." whatever the locale: "-#" and "-#.#####"-style patterns.
QString formatWhole(double value);
QString formatDecimals(double value, int decimals);

} // namespace ColumnWidthMath
