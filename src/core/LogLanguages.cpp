#include "core/LogLanguages.h"

#include "core/StringTable.h"
#include "core/Translations.h"

#include <QLocale>
#include <QSet>

#include <atomic>

namespace LogLanguages {

namespace {

// The languages the program has: English, its default, and each one with a string table.
QStringList programLanguages() {
    return QStringList{QStringLiteral("en")} + StringTable::languages();
}

// Every locale the log may have been written in: those of the program's languages in each territory, the C
// locale (an unset or "C" language) and the system's own, whatever its language.
const QList<QLocale>& logLocales() {
    static const QList<QLocale> locales = [] {
        QList<QLocale> all{QLocale::system(), QLocale::c()};
        for (const QString& language : programLanguages()) {
            all += QLocale::matchingLocales(QLocale(language).language(), QLocale::AnyScript, QLocale::AnyTerritory);
        }
        // Territories of one language mostly write a date alike: one locale of each form reads them all, which
        // keeps reading a day that none of them names (a hand-written one) quick.
        QList<QLocale> distinct;
        QSet<QString> forms;
        for (const QLocale& locale : all) {
            QString form = locale.dateFormat(QLocale::LongFormat) + u'|' + locale.amText() + u'|' + locale.pmText();
            for (int month = 1; month <= 12; ++month) {
                form += u'|' + locale.monthName(month);
            }
            for (int day = 1; day <= 7; ++day) {
                form += u'|' + locale.dayName(day);
            }
            if (!forms.contains(form)) {
                forms.insert(form);
                distinct.append(locale);
            }
        }
        return distinct;
    }();
    return locales;
}

struct Designators {
    QStringList am;
    QStringList pm;
};

const Designators& designators() {
    static const Designators texts = [] {
        Designators found;
        for (const QLocale& locale : logLocales()) {
            if (!locale.amText().isEmpty() && !found.am.contains(locale.amText())) {
                found.am.append(locale.amText());
            }
            if (!locale.pmText().isEmpty() && !found.pm.contains(locale.pmText())) {
                found.pm.append(locale.pmText());
            }
        }
        return found;
    }();
    return texts;
}

bool containsAny(QStringView text, const QStringList& words) {
    for (const QString& word : words) {
        if (text.contains(word)) {
            return true;
        }
    }
    return false;
}

// Reads a run of ASCII digits at `at`; -1 when there is none.
int number(QStringView text, qsizetype& at) {
    int value = -1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 1000; ++at) {
        value = (value < 0 ? 0 : value * 10) + (text[at].unicode() - u'0');
    }
    return value;
}

} // namespace

const QStringList& failureWords() {
    static const QStringList words = [] {
        QStringList found;
        for (const QString& language : programLanguages()) {
            const QString word = Translations::t_failed(language);
            if (!word.isEmpty() && !found.contains(word)) {
                found.append(word);
            }
        }
        return found;
    }();
    return words;
}

std::optional<QDate> dayOf(const QString& longDate) {
    // Days come in runs of one language: the locale that read the last one is tried first.
    static std::atomic<qsizetype> lastRead{0};
    const QList<QLocale>& locales = logLocales();
    const qsizetype first = lastRead.load(std::memory_order_relaxed);
    for (qsizetype n = 0; n < locales.size(); ++n) {
        const qsizetype index = (first + n) % locales.size();
        const QDate date = locales.at(index).toDate(longDate, QLocale::LongFormat);
        if (date.isValid()) {
            lastRead.store(index, std::memory_order_relaxed);
            return date;
        }
    }
    return std::nullopt;
}

int minuteOf(QStringView shortTime) {
    // Every short-time form of the program's languages is the hour, then the minutes, with an AM or PM text
    // before or after them in some; reading the numbers costs far less than a parse per locale, for every
    // event of the log.
    qsizetype at = 0;
    while (at < shortTime.size() && !(shortTime[at] >= u'0' && shortTime[at] <= u'9')) {
        ++at;
    }
    int hour = number(shortTime, at);
    if (hour < 0 || at >= shortTime.size()) {
        return -1;
    }
    ++at; // the separator
    const int minute = number(shortTime, at);
    if (hour > 23 || minute < 0 || minute > 59) {
        return -1;
    }
    if (hour <= 12) {
        if (containsAny(shortTime, designators().pm)) {
            hour = hour % 12 + 12;
        } else if (containsAny(shortTime, designators().am)) {
            hour %= 12;
        }
    }
    return hour * 60 + minute;
}

} // namespace LogLanguages
