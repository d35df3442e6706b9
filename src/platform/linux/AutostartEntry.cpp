#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace platform {
namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");
constexpr qint64 kMaxEntrySize = 64 * 1024;

// "Key = value" and "Key=value" name the same key.
QString keyOfLine(const QString& line) {
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

AutostartEntry::AutostartEntry(QString filePath) : m_filePath(std::move(filePath)) {}

bool AutostartEntry::load() {
    m_lines.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    m_lines = QString::fromUtf8(file.read(kMaxEntrySize)).split('\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) {
        m_lines.removeLast();
    }
    return true;
}

bool AutostartEntry::save() const {
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        return false;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write((m_lines.join('\n') + '\n').toUtf8());
    return file.commit();
}

QString AutostartEntry::value(const QString& key) const {
    const qsizetype line = lineOf(key);
    if (line < 0) {
        return {};
    }
    const QString& text = m_lines.at(line);
    return text.mid(text.indexOf('=') + 1).trimmed();
}

bool AutostartEntry::contains(const QString& key) const {
    return lineOf(key) >= 0;
}

void AutostartEntry::setValue(const QString& key, const QString& value) {
    const QString line = key + '=' + value;
    const qsizetype existing = lineOf(key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return;
    }
    qsizetype start = groupStart();
    if (start < 0) {
        m_lines.prepend(kGroup);
        start = 0;
    }
    // After the group's last non-blank line, so a blank line before the next group stays where it is.
    qsizetype insertAt = groupEnd(start);
    while (insertAt > start + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty()) {
        --insertAt;
    }
    m_lines.insert(insertAt, line);
}

QString AutostartEntry::execValue(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c.category() == QChar::Other_Control) {
            return {};
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        // A lone '%' would start a field code.
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    // The string escapes of a desktop entry are undone before the quoting, so each backslash is doubled once
    // more.
    quoted.replace('\\', QStringLiteral("\\\\"));
    return quoted;
}

qsizetype AutostartEntry::groupStart() const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).trimmed() == kGroup) {
            return i;
        }
    }
    return -1;
}

qsizetype AutostartEntry::groupEnd(qsizetype start) const {
    qsizetype end = start + 1;
    while (end < m_lines.size() && !m_lines.at(end).trimmed().startsWith('[')) {
        ++end;
    }
    return end;
}

qsizetype AutostartEntry::lineOf(const QString& key) const {
    const qsizetype start = groupStart();
    if (start < 0) {
        return -1;
    }
    const qsizetype end = groupEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        if (!m_lines.at(i).trimmed().startsWith('#') && keyOfLine(m_lines.at(i)) == key) {
            return i;
        }
    }
    return -1;
}

} // namespace platform
