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

// Walks the top level of a JSON text that Qt has already accepted as an object, to learn the order of
// its members; the values themselves are read by Qt.
class TopLevelScanner {
public:
    explicit TopLevelScanner(const QByteArray& json) : m_json(json) {}

    bool scan(LogObject& object) {
        skipSpace();
        if (!take('{')) {
            return false;
        }
        skipSpace();
        if (take('}')) {
            return true;
        }
        for (;;) {
            skipSpace();
            const qsizetype nameStart = m_pos;
            if (!skipString()) {
                return false;
            }
            const QByteArray name = m_json.mid(nameStart, m_pos - nameStart);
            skipSpace();
            if (!take(':')) {
                return false;
            }
            skipSpace();
            const qsizetype valueStart = m_pos;
            if (!skipValue()) {
                return false;
            }
            const QByteArray value = m_json.mid(valueStart, m_pos - valueStart);
            const QJsonDocument pair = QJsonDocument::fromJson('[' + name + ',' + value + ']');
            if (!pair.isArray() || pair.array().size() != 2) {
                return false;
            }
            object.appendValue(pair.array().at(0).toString(), pair.array().at(1));
            skipSpace();
            if (take('}')) {
                return true;
            }
            if (!take(',')) {
                return false;
            }
        }
    }

private:
    bool atEnd() const { return m_pos >= m_json.size(); }

    void skipSpace() {
        while (!atEnd() && isSpace(m_json.at(m_pos))) {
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
        while (!atEnd()) {
            const char c = m_json.at(m_pos++);
            if (c == '\\') {
                ++m_pos;
            } else if (c == '"') {
                return true;
            }
        }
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
    qsizetype m_pos = 0;
};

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
    if (!TopLevelScanner(json).scan(object)) {
        return std::nullopt;
    }
    return object;
}

int LogObject::indexOf(const QString& name) const {
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).first == name) {
            return i;
        }
    }
    return -1;
}
