#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A desktop entry file in the user's autostart folder. Only the [Desktop Entry] group is read and changed;
// other lines are kept as they are.
class AutostartEntry {
public:
    explicit AutostartEntry(QString filePath);

    // False when the file is missing or unreadable; the entry is then empty.
    bool load();
    // Replaces the file at once (a temporary file renamed over it), creating its folder when needed.
    bool save() const;

    // The value of `key` as written in the file (escapes left in place); empty when the key is absent.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    // Sets `key` to `value`, which must already be in the file's escaped form.
    void setValue(const QString& key, const QString& value);

    // The Exec value that runs `program` (an absolute path) with no arguments: the path quoted as the
    // freedesktop.org desktop entry rules require. Empty when the path holds a character no entry can carry.
    static QString execValue(const QString& program);

private:
    qsizetype groupStart() const;
    qsizetype groupEnd(qsizetype start) const;
    qsizetype lineOf(const QString& key) const;

    QString m_filePath;
    QStringList m_lines;
};

} // namespace platform
