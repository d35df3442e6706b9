#include "core/ScheduleFile.h"

#include "core/Clock.h"
#include "platform/Paths.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

const QString kCountKey = QStringLiteral("CheduleEntries=");
const QString kEntry = QStringLiteral("Entry");
constexpr QChar kLineEnd = QLatin1Char('\n');

enum Key { App, Bundle, Enabled, Day, StartHour, StartMinute, EndHour, EndMinute, KeyCount };
const std::array<QString, KeyCount> kKeys = {
    QStringLiteral("app="),     QStringLiteral("bundle="),    QStringLiteral("enabled="),
    QStringLiteral("day="),     QStringLiteral("starthour="), QStringLiteral("startminute="),
    QStringLiteral("endhour="), QStringLiteral("endminute="),
};

// A value runs to the end of its line, so a line break inside it would start a line of its own.
QString oneLine(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(kLineEnd, QLatin1Char(' '));
    return value;
}

// The decimal number at the start of a text, cut toward zero; 0 when the text starts with no number.
qint64 numberValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10 - 1;
    qint64 value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = std::min(kLimit, value * 10 + (text.at(i).unicode() - '0'));
    }
    return negative ? -value : value;
}

// Today at the given hour and minute; hand-edited values out of range roll over into other days.
QDateTime todayAt(qint64 hour, qint64 minute) {
    constexpr qint64 kMinutesLimit = qint64(1) << 40;
    const qint64 minutes =
        std::clamp(hour, -kMinutesLimit, kMinutesLimit) * 60 + std::clamp(minute, -kMinutesLimit, kMinutesLimit);
    const qint64 days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const qint64 inDay = minutes - days * 1440;
    const QDate today = Clock::currentDateTime().date();
    return QDateTime(today.addDays(days), QTime(int(inDay / 60), int(inDay % 60), 0));
}

// The entry lines of the file: for each index, the value of each key where it first appears at the start
// of a line. Text inside a value can never stand for a key of its own.
using EntryLines = QHash<qint64, std::array<std::optional<QString>, KeyCount>>;

EntryLines readEntryLines(const QStringList& lines) {
    EntryLines entries;
    for (const QString& line : lines) {
        if (!line.startsWith(kEntry)) {
            continue;
        }
        qsizetype pos = kEntry.size();
        const qsizetype digitsStart = pos;
        while (pos < line.size() && line.at(pos) >= QLatin1Char('0') && line.at(pos) <= QLatin1Char('9')) {
            ++pos;
        }
        const QString digits = line.mid(digitsStart, pos - digitsStart);
        if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))) {
            continue;
        }
        const QStringView rest = QStringView(line).mid(pos);
        for (int key = 0; key < KeyCount; ++key) {
            if (rest.startsWith(kKeys[key])) {
                auto& slot = entries[digits.toLongLong()][key];
                if (!slot) {
                    slot = rest.mid(kKeys[key].size()).toString();
                }
                break;
            }
        }
    }
    return entries;
}

} // namespace

namespace ScheduleFile {

QString path() {
    return platform::Paths::appDataFolder() + QStringLiteral("/Chedules.plist");
}

QByteArray format(const std::vector<std::shared_ptr<ScheduleEntry>>& entries) {
    QString text = kCountKey + QString::number(qint64(entries.size()) - 1) + kLineEnd;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ScheduleEntry& entry = *entries[i];
        const std::array<QString, KeyCount> values = {
            oneLine(entry.lockedapp),
            oneLine(entry.lockedappbundle),
            entry.Enabled ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(entry.day),
            QString::number(entry.HourStart.time().hour()),
            QString::number(entry.HourStart.time().minute()),
            QString::number(entry.HourEnd.time().hour()),
            QString::number(entry.HourEnd.time().minute()),
        };
        const QString prefix = kEntry + QString::number(i);
        for (int key = 0; key < KeyCount; ++key) {
            text += prefix + kKeys[key] + values[key] + kLineEnd;
        }
    }
    return text.toUtf8();
}

std::vector<std::shared_ptr<ScheduleEntry>> parse(const QByteArray& bytes) {
    std::vector<std::shared_ptr<ScheduleEntry>> result;
    const QStringList lines = QString::fromUtf8(bytes).split(kLineEnd);
    qint64 last = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QStringView(kCountKey).chopped(1))) {
            last = numberValue(line.mid(kCountKey.size()));
            break;
        }
    }
    const EntryLines entries = readEntryLines(lines);
    // The count is only a claim: reading stops at the first index with no line in the file.
    for (qint64 i = 0; i <= last && entries.contains(i); ++i) {
        const auto& found = entries.value(i);
        const auto value = [&found](Key key) {
            return found[key].value_or(QString());
        };
        auto entry = std::make_shared<ScheduleEntry>();
        entry->lockedapp = value(App);
        entry->lockedappbundle = value(Bundle);
        entry->Enabled = numberValue(value(Enabled)) != 0;
        entry->day = numberValue(value(Day));
        entry->HourStart = todayAt(numberValue(value(StartHour)), numberValue(value(StartMinute)));
        entry->HourEnd = todayAt(numberValue(value(EndHour)), numberValue(value(EndMinute)));
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace ScheduleFile
