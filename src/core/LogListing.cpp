#include "core/LogListing.h"

#include "core/LogObject.h"
#include "core/Translations.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace {

constexpr quint32 kValueMark = 0x80000000u;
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
        case Step::Text:
            // The common case first: a run of plain characters, none of them '!'.
            if (m_inText == InText::Plain) {
                qint64 j = i;
                while (j < size) {
                    const uchar p = uchar(data[j]);
                    if (p == '"' || p == '\\' || p == '!' || p >= 0x80) {
                        break;
                    }
                    ++j;
                }
                if (j > i) {
                    m_bangs = 0;
                    i = j - 1;
                    break;
                }
            }
            if (!textByte(c, at)) {
                return fail();
            }
            break;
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
    const auto found = m_dayIndex.constFind(name->toString());
    if (found != m_dayIndex.constEnd()) {
        m_day = found.value();
    } else {
        m_day = int(m_days.size());
        m_dayIndex.insert(name->toString(), m_day);
        m_days.push_back({name->toString(), {}});
    }
    m_step = Step::AfterName;
    return true;
}

void LogListing::Parse::startText(qint64 at) {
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
    m_days[size_t(m_day)].events.push_back({quint32(offset), quint32(length) | (value ? kValueMark : 0u)});
}

LogListing::LogListing(std::unique_ptr<QFile> file) : m_file(std::move(file)) {
    m_parse = std::make_unique<Parse>(m_days);
    m_size = m_file->size();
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
        day.events.shrink_to_fit();
        m_firstRows.push_back(m_rows);
        m_rows += 1 + int(day.events.size());
    }
    m_state = State::Done;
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
    const bool value = (entry->length & kValueMark) != 0;
    const QByteArray bytes = bytesAt(entry->offset, entry->length & ~kValueMark);
    const std::optional<QJsonValue> read = readValue(value ? bytes : '"' + bytes + '"');
    return read ? LogObject::textOf(*read) : QString();
}

LogListing::Row LogListing::kind(int row) const {
    int day = -1;
    return locate(row, day) == nullptr ? Row::Day : eventRow(text(row));
}

LogListing::Row LogListing::eventRow(const QString& eventText) {
    const qsizetype nameEnd = eventText.lastIndexOf(QLatin1String("\" "));
    return eventText.mid(nameEnd < 0 ? 0 : nameEnd).contains(Translations::t_failed()) ? Row::Refused : Row::Allowed;
}
