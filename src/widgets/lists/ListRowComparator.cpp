#include "widgets/lists/ListRowComparator.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"

ListRowComparator::ListRowComparator(QPointer<ListBoxTV> owner, std::weak_ptr<ListColumnTV> column, QString key)
    : m_key(std::move(key)), m_column(std::move(column)), m_owner(std::move(owner)) {}

int ListRowComparator::compare(ListCellTV& cell1, ListCellTV& cell2) const {
    int result = 0;
    if (m_owner && m_owner->_compareRows(cell1, cell2, result)) {
        return result;
    }
    return compareTexts(cell1.Text, cell2.Text);
}

namespace {

// Case and accents play no part in the order.
QString foldForSorting(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing) {
            continue;
        }
        folded += c;
    }
    return folded.toCaseFolded();
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int ListRowComparator::compareTexts(const QString& a, const QString& b) {
    const QString x = foldForSorting(a);
    const QString y = foldForSorting(b);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < x.size() && j < y.size()) {
        if (isDigit(x.at(i)) && isDigit(y.at(j))) {
            // Runs of digits compare by value: fewer significant digits is smaller.
            qsizetype endI = i;
            while (endI < x.size() && isDigit(x.at(endI))) {
                ++endI;
            }
            qsizetype endJ = j;
            while (endJ < y.size() && isDigit(y.at(endJ))) {
                ++endJ;
            }
            qsizetype startI = i;
            while (startI < endI - 1 && x.at(startI) == QLatin1Char('0')) {
                ++startI;
            }
            qsizetype startJ = j;
            while (startJ < endJ - 1 && y.at(startJ) == QLatin1Char('0')) {
                ++startJ;
            }
            const qsizetype lengthI = endI - startI;
            const qsizetype lengthJ = endJ - startJ;
            if (lengthI != lengthJ) {
                return lengthI < lengthJ ? -1 : 1;
            }
            const int digits = QStringView(x).mid(startI, lengthI).compare(QStringView(y).mid(startJ, lengthJ));
            if (digits != 0) {
                return digits < 0 ? -1 : 1;
            }
            i = endI;
            j = endJ;
            continue;
        }
        if (x.at(i) != y.at(j)) {
            return x.at(i) < y.at(j) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < x.size()) {
        return 1;
    }
    if (j < y.size()) {
        return -1;
    }
    return 0;
}
