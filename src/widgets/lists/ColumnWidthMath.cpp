#include "widgets/lists/ColumnWidthMath.h"

#include <algorithm>
#include <cmath>

namespace ColumnWidthMath {

namespace {

// Reads the leading number of an expression; the period is the decimal point in every locale, and
// reading stops at a second period.
double leadingNumber(const QString& numberPart) {
    QString digits;
    bool seenPoint = false;
    for (QChar c : numberPart) {
        if (c == QLatin1Char('.')) {
            if (seenPoint) {
                break;
            }
            seenPoint = true;
        }
        digits += c;
    }
    if (digits.isEmpty() || digits == QLatin1String(".")) {
        return 0;
    }
    if (digits.startsWith(QLatin1Char('.'))) {
        digits.prepend(QLatin1Char('0'));
    }
    if (digits.endsWith(QLatin1Char('.'))) {
        digits.chop(1);
    }
    return digits.toDouble();
}

int roundWhole(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

columnWidthTypes determineColumnWidthType(columnWidthCalcTypes calcType, const QString& expression, double& value) {
    const QString text = expression.trimmed();
    if (text.isEmpty()) {
        switch (calcType) {
        case calcWidth:
            value = 1;
            return star;
        case calcMinWidth:
            value = 0;
            return absolute;
        case calcMaxWidth:
            value = 100;
            return percent;
        }
    }
    int end = 0;
    while (end < text.size() &&
           (text.at(end).unicode() == '.' || (text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9')))) {
        ++end;
    }
    value = leadingNumber(text.left(end));
    const QString rest = text.mid(end).trimmed();
    if (rest.isEmpty()) {
        return absolute;
    }
    if (rest == QLatin1String("%")) {
        return percent;
    }
    value = std::max(1.0, value);
    return star;
}

columnWidthTypes calcColumnWidth(columnWidthCalcTypes calcType, const QString& expression, int availableWidth,
                                 int spacing, double& starSum, int& remainingWidth, int& width) {
    double value = 0;
    const columnWidthTypes type = determineColumnWidthType(calcType, expression, value);
    int w = 0;
    switch (type) {
    case absolute:
        w = roundWhole(value);
        break;
    case percent:
        w = roundWhole(availableWidth * value / 100.0);
        break;
    case star:
        starSum += std::max(1.0, value);
        break;
    }
    remainingWidth -= w;
    if (w > 0) {
        remainingWidth -= spacing;
    }
    width = w;
    return type;
}

std::vector<ColumnGeometry> recalcColumnWidths(const std::vector<ColumnExpressions>& columns, int availableWidth,
                                               int spacing) {
    std::vector<ColumnGeometry> result(columns.size());
    int remaining = availableWidth;
    double starSum = 0;
    int starCount = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        ColumnGeometry& geometry = result[i];
        const columnWidthTypes type =
            calcColumnWidth(calcWidth, columns[i].width, availableWidth, spacing, starSum, remaining, geometry.width);
        double ownStarSum = 0;
        int ownRemaining = 0;
        calcColumnWidth(calcMinWidth, columns[i].minWidth, availableWidth, spacing, ownStarSum, ownRemaining,
                        geometry.minWidth);
        calcColumnWidth(calcMaxWidth, columns[i].maxWidth, availableWidth, spacing, ownStarSum, ownRemaining,
                        geometry.maxWidth);
        if (type == star) {
            ++starCount;
        }
        geometry.shown = type != absolute || geometry.width > 0 || geometry.minWidth > 0;
    }
    if (starSum > 0) {
        remaining = roundWhole(std::max(0.0, static_cast<double>(remaining - spacing * starCount)));
        const double unit = remaining / starSum;
        int last = -1;
        for (size_t j = 0; j < columns.size(); ++j) {
            if (remaining < 0) {
                remaining = 0;
            }
            double weight = 0;
            if (determineColumnWidthType(calcWidth, columns[j].width, weight) != star) {
                continue;
            }
            const int w = roundWhole(weight * unit);
            result[j].width = w;
            last = static_cast<int>(j);
            remaining -= w;
            starSum -= weight;
            if (starSum <= 0) {
                break;
            }
        }
        if (last >= 0) {
            result[static_cast<size_t>(last)].width += remaining;
        }
    }
    return result;
}

std::vector<QString> reverseWidthExpressions(const std::vector<ColumnWidthState>& columns, int spacing) {
    const size_t count = columns.size();
    std::vector<QString> expressions(count);
    std::vector<int> shareWidths(count, 0);
    int total = 0;
    for (const ColumnWidthState& column : columns) {
        const int w = roundWhole(column.width);
        total += w + (w > 0 ? spacing : 0);
    }
    int remaining = total;
    int narrowest = total;
    for (size_t i = 0; i < count; ++i) {
        const int w = roundWhole(columns[i].width);
        double value = 0;
        const columnWidthTypes type = determineColumnWidthType(calcWidth, columns[i].widthExpression, value);
        if (type == percent) {
            // A list whose columns are all 0 wide has no total to take a share of.
            const double share = total > 0 ? w * 100.0 / total : 0.0;
            expressions[i] = trimPeriod(formatDecimals(share, 5)) + QLatin1Char('%');
        } else if (type == star && w != 0) {
            expressions[i] = columns[i].widthExpression;
            shareWidths[i] = w;
            remaining -= spacing;
            narrowest = std::min(narrowest, w);
            continue;
        } else {
            expressions[i] = formatWhole(w);
        }
        remaining -= w;
        if (w > 0) {
            remaining -= spacing;
        }
    }
    const double unit = narrowest > 0 ? static_cast<double>(remaining) / narrowest : 0.0;
    for (size_t k = 0; k < count; ++k) {
        const int sw = shareWidths[k];
        if (sw == 0) {
            continue;
        }
        const double weight = remaining != 0 ? std::max(1.0, unit * (static_cast<double>(sw) / remaining)) : 1.0;
        expressions[k] = trimPeriod(formatDecimals(weight, 8)) + QLatin1Char('*');
    }
    return expressions;
}

int availableWidth(double frameWidth, bool verticalScrollerShown, double scrollerWidth) {
    const double scroller = verticalScrollerShown ? std::ceil(scrollerWidth) : 0.0;
    return static_cast<int>(std::trunc(frameWidth - scroller));
}

QString trimPeriod(const QString& text) {
    if (text.endsWith(QLatin1Char('.'))) {
        return text.left(text.size() - 1);
    }
    return text;
}

QString formatWhole(double value) {
    const double rounded = std::round(value);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QString formatDecimals(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
    } else {
        text += QLatin1Char('.');
    }
    if (text == QLatin1String("-0.")) {
        text = QStringLiteral("0.");
    }
    return text;
}

} // namespace ColumnWidthMath
