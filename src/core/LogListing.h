#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// The access log as its page lists it: a row for each day, then a row for each of that day's events, days in
// the order of the file. A day given twice lists its events under its first place, also when it was written
// under its long date in another language (after a change of language), and its events then stand in the order
// of their times. Only where each row stands in the file, and its time, is kept, eight bytes a row; its text is
// read from the file when the row is shown, so a log of any size costs no more memory than its rows.
//
// The file is read in steps, so that a large log never holds up the program for long. It is read as it stood
// when the listing began: what recording an attempt writes at its end meanwhile is not listed, and the last
// bytes, which recording writes over, are taken as they were. A listing accepts exactly the texts
// LogObject::fromJson() accepts. A day's text lists each event before a "!!!" (what follows the last one is
// none); an object or array lists as one row in its text form, a number or word as none.
class LogListing {
public:
    enum class Row { Day, Allowed, Refused };
    enum class State {
        Reading,
        Done,
        Damaged,    // the text is not a log
        Unreadable, // the file could not be read (error() says why)
    };

    // Lists the log in `file`, open for reading.
    explicit LogListing(std::unique_ptr<QFile> file);
    // Lists a log text held in memory.
    explicit LogListing(QByteArray text);
    ~LogListing();
    LogListing(const LogListing&) = delete;
    LogListing& operator=(const LogListing&) = delete;

    // Reads up to `bytes` more of the log and says how far it is.
    State scan(qint64 bytes);
    State state() const { return m_state; }
    QString error() const { return m_error; }
    // The open file, while the listing reads one.
    const QFile* file() const { return m_file.get(); }

    // Once Done: the rows, and each row's text and kind.
    int rowCount() const { return m_rows; }
    QString text(int row) const;
    Row kind(int row) const;

    // How an event's text shows: refused when its outcome (after the quoted name, which may hold the word
    // as well) holds the text of t_failed in any of the program's languages.
    static Row eventRow(const QString& eventText);

    // The largest text a listing reads: where its rows stand must fit their places.
    static constexpr qint64 kMaxSize = qint64(1) << 26;

private:
    struct Entry {
        quint64 offset : 26;
        quint64 length : 26;
        quint64 value : 1;   // a value that is not a text
        quint64 minute : 11; // of the day, as the event's time reads
    };
    struct Day {
        QString name;
        std::vector<Entry> events;
        std::vector<quint32> joined; // where the events of each later member naming the same day begin
    };
    class Parse;

    QByteArray bytesAt(qint64 offset, qint64 length) const;
    const Entry* locate(int row, int& day) const;
    static void mergeJoined(Day& day);
    void finish();

    std::unique_ptr<QFile> m_file;
    QByteArray m_text;
    QByteArray m_tail; // the file's last bytes when the listing began
    qint64 m_size = 0;
    qint64 m_pos = 0;
    State m_state = State::Reading;
    QString m_error;
    std::unique_ptr<Parse> m_parse;
    std::vector<Day> m_days;
    std::vector<int> m_firstRows; // of each day
    int m_rows = 0;
};
