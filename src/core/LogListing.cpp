#include "core/LogListing.h"

#include "core/LogLanguages.h"
#include "core/LogObject.h"
#include "core/StoreFile.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kHeadBytes = 40; // enough for an event's time in any language
constexpr qint64 kTailBytes = 16; // recording an attempt writes over the last two
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isJsonSpace(uchar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexDigit(uchar c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One JSON value read by Qt from its text, or nothing when Qt refuses it.
std::optional<QJsonValue> readValue(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        return std::nullopt;
    }
    return document.array().at(0);
}

static_assert(StoreFile::kLargeStoreCap <= LogListing::kMaxSize, "a log up to its cap fits a listing");

} // namespace

// Reads the log text byte by byte, as it arrives in steps, and notes where each row stands. The top level
// and the day texts are read here, to Qt's rules; names and values that are not texts (small, and rare) are
// handed to Qt's reader whole.
class LogListing::Parse {
public:
    explicit Parse(std::vector<Day>& days) : m_days(days) {}

    // False once the text can no longer be a log.
    bool feed(const char* data, qint64 size, qint64 base);
    bool finish() const { return !m_failed && (m_step == Step::Start || m_step == Step::End); }

private:
    enum class Step { Start, AfterOpen, Name, AfterName, AfterColon, Text, Value, AfterValue, AfterComma, End };
    enum class InText { Plain, Escape, Hex, Utf8 };

    bool fail() {
        m_failed = true;
        return false;
    }
    void startName(uchar quote);
    bool endName();
    void startText(qint64 at);
    bool textByte(uchar c, qint64 at);
    void decoded(bool bang, qint64 start, qint64 at);
    void startValue(qint64 at);
    bool endValue();
    void addEvent(qint64 offset, qint64 length, bool value);

    std::vector<Day>& m_days;
    QHash<QString, int> m_dayIndex;
    QHash<qint64, int> m_dateIndex; // by the Julian day a day's text names
    // The head of the event being read, as written, for its time; the time of the last one read.
    QByteArray m_head;
    int m_lastMinute = 0;
    Step m_step = Step::Start;
    bool m_failed = false;
    bool m_oddSpace = false; // a vertical tab or form feed: a log only when nothing but space follows
    int m_day = -1;
    QByteArray m_raw; // a name, or a value that is not a text, as written
    qint64 m_rawStart = 0;
    bool m_rawEscape = false;
    bool m_rawInString = false;
    int m_depth = 0;
    // Within a day's text: where the event being read began, and a run of decoded '!'.
    InText m_inText = InText::Plain;
    qint64 m_escapeStart = 0;
    int m_hexLeft = 0;
    int m_hexValue = 0;
    int m_utf8Left = 0;
    uchar m_utf8Low = 0x80;
    uchar m_utf8High = 0xBF;
    qint64 m_pieceStart = 0;
    qint64 m_bangStart = 0;
    int m_bangs = 0;
};

bool LogListing::Parse::feed(const char* data, qint64 size, qint64 base) {
    for (qint64 i = 0; i < size && !m_failed; ++i) {
        const uchar c = uchar(data[i]);
        const qint64 at = base + i;
        switch (m_step) {
        case Step::Start:
            if (isJsonSpace(c)) {
                break;
            }
            if (c == '\v' || c == '\f') {
                m_oddSpace = true;
                break;
            }
            if (c != '{' || m_oddSpace) {
                return fail();
            }
            m_step = Step::AfterOpen;
            break;
        case Step::AfterOpen:
        case Step::AfterComma:
            if (isJsonSpace(c)) {
                break;
            }
            if (c == '}' && m_step == Step::AfterOpen) {
                m_step = Step::End;
            } else if (c == '"') {
                startName(c);
            } else {
                return fail();
            }
            break;
        case Step::Name:
            m_raw.append(char(c));
            if (m_rawEscape) {
                m_rawEscape = false;
            } else if (c == '\\') {
                m_rawEscape = true;
            } else if (c == '"' && !endName()) {
                return fail();
            }
            break;
        case Step::AfterName:
            if (isJsonSpace(c)) {
                break;
            }
            if (c != ':') {
                return fail();
            }
            m_step = Step::AfterColon;
            break;
        case Step::AfterColon:
            if (isJsonSpace(c)) {
                break;
            }
            if (c == '"') {
                startText(at);
            } else {
                startValue(at);
                --i; // the value's first byte
            }
            break;
        case Step::Text: {
            // The common case first: a run of plain characters, none of them '!'.
            qint64 j = i;
            if (m_inText == InText::Plain) {
                while (j < size) {
                    const uchar p = uchar(data[j]);
                    if (p == '"' || p == '\\' || p == '!' || p >= 0x80) {
                        break;
                    }
                    ++j;
                }
            }
            if (m_head.size() < kHeadBytes) {
                m_head.append(data + i, std::min(std::max(j, i + 1) - i, kHeadBytes - m_head.size()));
            }
            if (j > i) {
                m_bangs = 0;
                i = j - 1;
                break;
            }
            if (!textByte(c, at)) {
                return fail();
            }
            break;
        }
        case Step::Value:
            if (m_rawInString) {
                m_raw.append(char(c));
                if (m_rawEscape) {
                    m_rawEscape = false;
                } else if (c == '\\') {
                    m_rawEscape = true;
                } else if (c == '"') {
                    m_rawInString = false;
                }
                break;
            }
            if (m_depth == 0 && !m_raw.isEmpty() && (c == ',' || c == '}' || isJsonSpace(c))) {
                // A number or a word ends before what follows it.
                if (!endValue()) {
                    return fail();
                }
                --i;
                break;
            }
            m_raw.append(char(c));
            if (c == '"') {
                m_rawInString = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if (c == '}' || c == ']') {
                m_depth = std::max(0, m_depth - 1);
                if (m_depth == 0 && !endValue()) {
                    return fail();
                }
            }
            break;
        case Step::AfterValue:
            if (isJsonSpace(c)) {
                break;
            }
            if (c == ',') {
                m_step = Step::AfterComma;
            } else if (c == '}') {
                m_step = Step::End;
            } else {
                return fail();
            }
            break;
        case Step::End:
            if (!isJsonSpace(c)) {
                return fail();
            }
            break;
        }
    }
    return !m_failed;
}

void LogListing::Parse::startName(uchar quote) {
    m_raw = QByteArray(1, char(quote));
    m_rawEscape = false;
    m_step = Step::Name;
}

bool LogListing::Parse::endName() {
    const std::optional<QJsonValue> name = readValue(m_raw);
    m_raw.clear();
    if (!name || !name->isString()) {
        return false;
    }
    const QString text = name->toString();
    const auto found = m_dayIndex.constFind(text);
    if (found != m_dayIndex.constEnd()) {
        m_day = found.value(); // its events follow its earlier ones, as reading the log whole joins them
    } else {
        // The same day under its text in another language joins the day where it first stood.
        const std::optional<QDate> date = LogLanguages::dayOf(text);
        const auto sameDate = date ? m_dateIndex.constFind(date->toJulianDay()) : m_dateIndex.constEnd();
        if (sameDate != m_dateIndex.constEnd()) {
            m_day = sameDate.value();
        } else {
            m_day = int(m_days.size());
            m_days.push_back({text, {}, {}});
            if (date) {
                m_dateIndex.insert(date->toJulianDay(), m_day);
            }
        }
        m_dayIndex.insert(text, m_day);
        Day& day = m_days[size_t(m_day)];
        if (!day.events.empty()) {
            day.joined.push_back(quint32(day.events.size()));
        }
    }
    m_lastMinute = 0;
    m_step = Step::AfterName;
    return true;
}

void LogListing::Parse::startText(qint64 at) {
    m_head.clear();
    m_step = Step::Text;
    m_inText = InText::Plain;
    m_pieceStart = at + 1;
    m_bangs = 0;
}

bool LogListing::Parse::textByte(uchar c, qint64 at) {
    switch (m_inText) {
    case InText::Plain:
        if (c == '"') {
            // What follows the last separator is no event of its own.
            m_step = Step::AfterValue;
        } else if (c == '\\') {
            m_escapeStart = at;
            m_inText = InText::Escape;
        } else if (c < 0x80) {
            decoded(c == '!', at, at);
        } else {
            m_bangs = 0;
            m_utf8Low = 0x80;
            m_utf8High = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_utf8Left = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_utf8Left = 2;
                m_utf8Low = c == 0xE0 ? 0xA0 : 0x80;
                m_utf8High = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_utf8Left = 3;
                m_utf8Low = c == 0xF0 ? 0x90 : 0x80;
                m_utf8High = c == 0xF4 ? 0x8F : 0xBF;
            } else {
                return false;
            }
            m_inText = InText::Utf8;
        }
        return true;
    case InText::Escape:
        // Qt takes any character after a backslash but 'u' as it stands.
        if (c == 'u') {
            m_hexLeft = 4;
            m_hexValue = 0;
            m_inText = InText::Hex;
        } else {
            decoded(c == '!', m_escapeStart, at);
            m_inText = InText::Plain;
        }
        return true;
    case InText::Hex: {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return false;
        }
        m_hexValue = m_hexValue * 16 + digit;
        if (--m_hexLeft == 0) {
            decoded(m_hexValue == '!', m_escapeStart, at);
            m_inText = InText::Plain;
        }
        return true;
    }
    case InText::Utf8:
        if (c < m_utf8Low || c > m_utf8High) {
            return false;
        }
        m_utf8Low = 0x80;
        m_utf8High = 0xBF;
        if (--m_utf8Left == 0) {
            m_inText = InText::Plain;
        }
        return true;
    }
    return false;
}

// A character of a day's text, written from `start` to `at`: three '!' in a row end an event.
void LogListing::Parse::decoded(bool bang, qint64 start, qint64 at) {
    if (!bang) {
        m_bangs = 0;
        return;
    }
    if (m_bangs == 0) {
        m_bangStart = start;
    }
    if (++m_bangs == 3) {
        addEvent(m_pieceStart, m_bangStart - m_pieceStart, false);
        m_pieceStart = at + 1;
        m_bangs = 0;
    }
}

void LogListing::Parse::startValue(qint64 at) {
    m_step = Step::Value;
    m_raw.clear();
    m_rawStart = at;
    m_rawEscape = false;
    m_rawInString = false;
    m_depth = 0;
}

bool LogListing::Parse::endValue() {
    const std::optional<QJsonValue> value = readValue(m_raw);
    if (!value) {
        return false;
    }
    // An object or an array is one row in its text form; a number or a word makes none.
    if (value->isObject() || value->isArray()) {
        addEvent(m_rawStart, m_raw.size(), true);
    }
    m_raw.clear();
    m_step = Step::AfterValue;
    return true;
}

void LogListing::Parse::addEvent(qint64 offset, qint64 length, bool value) {
    // The time before " - ": an event without one stands with the one before it.
    if (!value) {
        const qsizetype dash = m_head.indexOf(" - ");
        const QByteArray time = dash < 0 ? m_head : m_head.left(dash);
        const int minute =
            LogLanguages::minuteOf(time.contains('\\') ? readValue('"' + time + '"').value_or(QJsonValue()).toString()
                                                       : QString::fromUtf8(time));
        if (minute >= 0) {
            m_lastMinute = minute;
        }
    }
    m_head.clear();
    m_days[size_t(m_day)].events.push_back(
        {quint64(offset), quint64(length), quint64(value ? 1 : 0), quint64(m_lastMinute)});
}

LogListing::LogListing(std::unique_ptr<QFile> file) : m_file(std::move(file)) {
    m_parse = std::make_unique<Parse>(m_days);
    m_size = m_file->size();
    if (m_size > kMaxSize) {
        m_state = State::Unreadable;
        m_error = QStringLiteral("the file is larger than a log may be");
        return;
    }
    const qint64 tail = std::min(m_size, kTailBytes);
    if (m_file->seek(m_size - tail)) {
        m_tail = m_file->read(tail);
    }
    if (m_tail.size() != tail) {
        m_state = State::Unreadable;
        m_error = m_file->errorString();
    }
}

LogListing::LogListing(QByteArray text) : m_text(std::move(text)) {
    m_parse = std::make_unique<Parse>(m_days);
    m_size = m_text.size();
    if (m_size > kMaxSize) {
        m_state = State::Unreadable;
        m_error = QStringLiteral("the text is larger than a log may be");
    }
}

LogListing::~LogListing() = default;

QByteArray LogListing::bytesAt(qint64 offset, qint64 length) const {
    if (!m_file) {
        return m_text.mid(offset, length);
    }
    QByteArray bytes;
    if (m_file->seek(offset)) {
        bytes = m_file->read(length);
    }
    // The last bytes as they were: the file may have grown at its end since.
    const qint64 tailStart = m_size - m_tail.size();
    for (qint64 i = std::max(offset, tailStart); i < offset + bytes.size(); ++i) {
        bytes[i - offset] = m_tail.at(i - tailStart);
    }
    return bytes;
}

LogListing::State LogListing::scan(qint64 bytes) {
    if (m_state != State::Reading) {
        return m_state;
    }
    const qint64 start = m_pos;
    // The first step takes in a byte-order mark whole.
    const qint64 length = std::min(m_pos == 0 ? std::max(bytes, kByteOrderMark.size()) : bytes, m_size - m_pos);
    const QByteArray chunk = bytesAt(m_pos, length);
    if (chunk.size() != length) {
        m_state = State::Unreadable;
        m_error = m_file && m_file->error() != QFileDevice::NoError
                      ? m_file->errorString()
                      : QStringLiteral("the file became shorter while it was read");
        return m_state;
    }
    qint64 skip = 0;
    if (m_pos == 0 && chunk.startsWith(kByteOrderMark)) {
        skip = kByteOrderMark.size(); // says only that the text is UTF-8
    }
    m_pos += length;
    if (!m_parse->feed(chunk.constData() + skip, length - skip, start + skip)) {
        m_state = State::Damaged;
        m_parse.reset();
        return m_state;
    }
    if (m_pos == m_size) {
        finish();
    }
    return m_state;
}

void LogListing::finish() {
    const bool log = m_parse->finish();
    m_parse.reset();
    if (!log) {
        m_days.clear();
        m_state = State::Damaged;
        return;
    }
    m_firstRows.reserve(m_days.size());
    for (Day& day : m_days) {
        mergeJoined(day);
        day.events.shrink_to_fit();
        m_firstRows.push_back(m_rows);
        m_rows += 1 + int(day.events.size());
    }
    m_state = State::Done;
}

// A day written under several texts: the events of each stand in their order, and between them in the order
// of their times, the earlier text first where two are at the same minute.
void LogListing::mergeJoined(Day& day) {
    if (day.joined.empty()) {
        return;
    }
    std::vector<Entry> merged;
    merged.reserve(day.events.size());
    std::vector<Entry> next;
    next.reserve(day.events.size());
    day.joined.push_back(quint32(day.events.size()));
    auto begin = day.events.begin();
    merged.assign(begin, begin + day.joined.front());
    for (size_t part = 0; part + 1 < day.joined.size(); ++part) {
        const auto from = begin + day.joined[part];
        const auto to = begin + day.joined[part + 1];
        next.clear();
        auto earlier = merged.begin();
        for (auto later = from; later != to; ++later) {
            while (earlier != merged.end() && earlier->minute <= later->minute) {
                next.push_back(*earlier++);
            }
            next.push_back(*later);
        }
        next.insert(next.end(), earlier, merged.end());
        merged.swap(next);
    }
    day.events = std::move(merged);
    day.joined = {};
}

const LogListing::Entry* LogListing::locate(int row, int& day) const {
    const auto after = std::upper_bound(m_firstRows.begin(), m_firstRows.end(), row);
    day = int(after - m_firstRows.begin()) - 1;
    if (day < 0 || row >= m_rows) {
        day = -1;
        return nullptr;
    }
    const int within = row - m_firstRows[size_t(day)];
    return within == 0 ? nullptr : &m_days[size_t(day)].events[size_t(within - 1)];
}

QString LogListing::text(int row) const {
    int day = -1;
    const Entry* entry = locate(row, day);
    if (day < 0) {
        return {};
    }
    if (entry == nullptr) {
        return m_days[size_t(day)].name;
    }
    const bool value = entry->value != 0;
    const QByteArray bytes = bytesAt(qint64(entry->offset), qint64(entry->length));
    const std::optional<QJsonValue> read = readValue(value ? bytes : '"' + bytes + '"');
    return read ? LogObject::textOf(*read) : QString();
}

LogListing::Row LogListing::kind(int row) const {
    int day = -1;
    return locate(row, day) == nullptr ? Row::Day : eventRow(text(row));
}

LogListing::Row LogListing::eventRow(const QString& eventText) {
    const qsizetype nameEnd = eventText.lastIndexOf(QLatin1String("\" "));
    const QStringView outcome = QStringView(eventText).mid(nameEnd < 0 ? 0 : nameEnd);
    for (const QString& word : LogLanguages::failureWords()) {
        if (outcome.contains(word)) {
            return Row::Refused;
        }
    }
    return Row::Allowed;
}
