#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Desktop entries installed for a test: the user's applications folder under the current XDG_DATA_HOME (a
// TempHome's), and a system folder of its own in place of XDG_DATA_DIRS for the object's life, so that the
// machine's own entries play no part. Programs are small executable files that are never run.
class InstalledEntries {
public:
    explicit InstalledEntries(const QString& root);
    ~InstalledEntries();
    InstalledEntries(const InstalledEntries&) = delete;
    InstalledEntries& operator=(const InstalledEntries&) = delete;

    // Writes an entry into the user's applications folder (or the system's), "[Desktop Entry]" and
    // "Type=Application" first unless `text` starts with a group of its own; returns its path.
    QString entry(const QString& fileName, const QByteArray& text, bool system = false) const;
    // An executable file under the root's bin folder; returns its path.
    QString program(const QString& name) const;
    // A 64x64 picture of one colour; returns its path.
    QString picture(const QString& name, QColor colour) const;

    QString userFolder() const;
    QString systemFolder() const;

private:
    QString m_root;
    bool m_hadDataDirs = false;
    QByteArray m_dataDirs;
};
