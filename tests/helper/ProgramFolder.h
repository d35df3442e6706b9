#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <utility>

// A folder laid out as the programs are installed: a copy of kestrix and, beside it, a stand-in for the main
// program named "sentrel" that records every start. Its name holds blanks, quotes, '$' and '%', which an
// autostart entry must quote. Every process started from it is ended when the fixture goes, also after a
// failed assertion.
class ProgramFolder {
public:
    enum class MainProgram { StaysUp, ExitsAtOnce, Missing };

    explicit ProgramFolder(MainProgram mainProgram = MainProgram::StaysUp);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_folder; }
    QString kestrix() const { return m_folder + "/kestrix"; }
    QString sentrel() const { return m_folder + "/sentrel"; }

    // Starts `program` detached, as the desktop would; 0 when it could not be started.
    qint64 start(const QString& program) const;
    // This user's live processes that run `program`.
    QList<qint64> running(const QString& program) const;
    // The process ids the stand-in recorded at its starts, oldest first.
    QList<qint64> starts() const;
    // The times of those starts, in milliseconds on the monotonic clock (QElapsedTimer's).
    QList<qint64> startTimes() const;
    // Ends kestrix first, so that it starts nothing more, then every other process started from here.
    void endAll();

private:
    QList<qint64> logColumn(int column) const;

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_log;
    bool m_valid = false;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

// Spins the event loop until `condition` holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& condition, int ms = 15000);
