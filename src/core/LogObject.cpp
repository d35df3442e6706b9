#include "core/LogObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The compact JSON form of one value, as Qt's writer escapes it.
QByteArray encode(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the top level of a JSON text, member by member, handing each member's name and value (as their
// JSON texts) to a callback; the values themselves are read by Qt. Compact mode accepts only the text
// toJson() writes: no white space between the tokens.
class TopLevelScanner {
public:
    TopLevelScanner(const QByteArray& json, bool compact) : m_json(json), m_compact(compact) {}

    // False when the text is not one object, or when the callback refuses a member.
    template <typename Member> bool scan(Member&& member) {
        skipSpace();
        if (!take('{')) {
            return false;
        }
        skipSpace();
        if (take('}')) {
            return atEndAfterSpace();
        }
        for (;;) {
            skipSpace();
            const qsizetype nameStart = m_pos;
            if (!skipString()) {
                return false;
            }
            const QByteArrayView name(m_json.constData() + nameStart, m_pos - nameStart);
            skipSpace();
            if (!take(':')) {
                return false;
            }
            skipSpace();
            const qsizetype valueStart = m_pos;
            if (!skipValue()) {
                return false;
            }
            if (!member(name, QByteArrayView(m_json.constData() + valueStart, m_pos - valueStart))) {
                return false;
            }
            skipSpace();
            if (take('}')) {
                return atEndAfterSpace();
            }
            if (!take(',')) {
                return false;
            }
        }
    }

private:
    bool atEnd() const { return m_pos >= m_json.size(); }

    bool atEndAfterSpace() {
        skipSpace();
        return atEnd();
    }

    void skipSpace() {
        while (!m_compact && !atEnd() && isSpace(m_json.at(m_pos))) {
            ++m_pos;
        }
    }

    bool take(char c) {
        if (atEnd() || m_json.at(m_pos) != c) {
            return false;
        }
        ++m_pos;
        return true;
    }

    bool skipString() {
        if (!take('"')) {
            return false;
        }
        // Through the raw bytes: a log's texts run to megabytes.
        const char* const data = m_json.constData();
        const char* const end = data + m_json.size();
        for (const char* p = data + m_pos; p < end; ++p) {
            if (*p == '\\') {
                ++p;
            } else if (*p == '"') {
                m_pos = p + 1 - data;
                return true;
            }
        }
        m_pos = m_json.size();
        return false;
    }

    bool skipValue() {
        if (atEnd()) {
            return false;
        }
        const char first = m_json.at(m_pos);
        if (first == '"') {
            return skipString();
        }
        if (first == '{' || first == '[') {
            int depth = 0;
            while (!atEnd()) {
                const char c = m_json.at(m_pos);
                if (c == '"') {
                    if (!skipString()) {
                        return false;
                    }
                    continue;
                }
                ++m_pos;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return true;
                }
            }
            return false;
        }
        while (!atEnd()) {
            const char c = m_json.at(m_pos);
            if (c == ',' || c == '}' || isSpace(c)) {
                break;
            }
            ++m_pos;
        }
        return true;
    }

    const QByteArray& m_json;
    const bool m_compact;
    qsizetype m_pos = 0;
};

// A member's name and value, read by Qt from their JSON texts.
std::optional<std::pair<QString, QJsonValue>> readMember(QByteArrayView name, QByteArrayView value) {
    const QJsonDocument pair =
        QJsonDocument::fromJson(QByteArray("[") + name.toByteArray() + ',' + value.toByteArray() + ']');
    if (!pair.isArray() || pair.array().size() != 2) {
        return std::nullopt;
    }
    return std::make_pair(pair.array().at(0).toString(), pair.array().at(1));
}

} // namespace

QJsonValue LogObject::value(const QString& name) const {
    const int index = indexOf(name);
    return index >= 0 ? m_members.at(index).second : QJsonValue(QJsonValue::Undefined);
}

void LogObject::setValue(const QString& name, const QJsonValue& value) {
    const int index = indexOf(name);
    if (index >= 0) {
        m_members[index].second = value;
    } else {
        m_members.append({name, value});
    }
}

void LogObject::appendValue(const QString& name, const QJsonValue& value) {
    const int index = indexOf(name);
    if (index < 0) {
        m_members.append({name, value});
        return;
    }
    QJsonValue& existing = m_members[index].second;
    existing = textOf(existing) + textOf(value);
}

void LogObject::remove(const QString& name) {
    const int index = indexOf(name);
    if (index >= 0) {
        m_members.removeAt(index);
    }
}

QByteArray LogObject::jsonOf(const QJsonValue& value) {
    return encode(value);
}

QString LogObject::textOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        return QString::fromUtf8(encode(value));
    }
}

QByteArray LogObject::toJson() const {
    QByteArray json = "{";
    for (const auto& [name, value] : m_members) {
        if (json.size() > 1) {
            json += ',';
        }
        json += encode(name) + ':' + encode(value);
    }
    return json + '}';
}

std::optional<LogObject> LogObject::fromJson(const QByteArray& text) {
    // A byte-order mark is allowed before UTF-8 text and says nothing more.
    const QByteArray json = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    LogObject object;
    if (json.trimmed().isEmpty()) {
        return object;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const bool scanned = TopLevelScanner(json, false).scan([&object](QByteArrayView name, QByteArrayView value) {
        const auto member = readMember(name, value);
        if (member) {
            object.appendValue(member->first, member->second);
        }
        return member.has_value();
    });
    if (!scanned) {
        return std::nullopt;
    }
    return object;
}

std::optional<LogObject::Layout> LogObject::layoutOf(const QByteArray& json) {
    Layout layout;
    const bool scanned = TopLevelScanner(json, true).scan([&layout](QByteArrayView name, QByteArrayView value) {
        // Only the name is read: the values may be megabytes, and appending needs none of them.
        const auto member = readMember(name, QByteArrayView("0"));
        if (!member || layout.days.contains(member->first)) {
            return false;
        }
        layout.days.insert(member->first);
        layout.lastDay = member->first;
        layout.lastIsText = value.startsWith('"');
        return true;
    });
    if (!scanned) {
        return std::nullopt;
    }
    return layout;
}

int LogObject::indexOf(const QString& name) const {
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).first == name) {
            return i;
        }
    }
    return -1;
}
