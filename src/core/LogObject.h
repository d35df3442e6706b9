#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The access log: a JSON object whose members (one per day) keep the order in which they were first
// added, also across writing and reading the file. QJsonObject sorts its keys, which would put the days
// in alphabetical order of their date texts.
class LogObject {
public:
    int count() const { return static_cast<int>(m_members.size()); }
    bool isEmpty() const { return m_members.isEmpty(); }
    QString nameAt(int index) const { return m_members.at(index).first; }
    QJsonValue valueAt(int index) const { return m_members.at(index).second; }

    QJsonValue value(const QString& name) const;

    // Replaces the value of an existing member in its place, or adds a new member at the end.
    void setValue(const QString& name, const QJsonValue& value);
    // Adds a new member at the end, or joins the value's text to that of an existing member in its place.
    void appendValue(const QString& name, const QJsonValue& value);
    void remove(const QString& name);
    void clear() { m_members.clear(); }

    // The member's value as text: a string as it stands, any other value in its JSON form (empty for null).
    static QString textOf(const QJsonValue& value);

    // Compact JSON text in member order, UTF-8, with no line end.
    QByteArray toJson() const;

    // Reads a JSON text whose top level is an object, after a UTF-8 byte-order mark if there is one; white
    // space alone counts as an empty object. Nothing when the text is not valid JSON or its top level is
    // not an object. A day given twice keeps its first place, and its events of both, in file order.
    static std::optional<LogObject> fromJson(const QByteArray& text);

    // What adding an event at the end of a log text needs to know of it.
    struct Layout {
        QSet<QString> days;
        QString lastDay;
        bool lastIsText = false; // the last day's value is a text, so an event can join it at the end
    };
    // The layout of a text as toJson() writes it: one object, no white space between its tokens, no
    // byte-order mark, each day once. Nothing for any other text, valid JSON or not; the values are not
    // checked, only skipped.
    static std::optional<Layout> layoutOf(const QByteArray& json);

    // The compact JSON text of one value, as toJson() writes it.
    static QByteArray jsonOf(const QJsonValue& value);

private:
    int indexOf(const QString& name) const;

    QList<std::pair<QString, QJsonValue>> m_members;
};
