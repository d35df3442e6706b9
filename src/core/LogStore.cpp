#include "core/LogStore.h"

#include "core/Clock.h"
#include "core/GlobalProperties.h"
#include "core/LogAppender.h"
#include "core/LogObject.h"
#include "core/MainWindowServices.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"
#include "core/Translations.h"
#include "platform/Paths.h"

#include <QLocale>

#include <memory>
#include <optional>

namespace {

const QString kSeparator = QStringLiteral("!!!");

QString logFilePath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist");
}

LogObject& logDictionary() {
    if (!GlobalProperties::LogDictionary) {
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
    }
    return *GlobalProperties::LogDictionary;
}

using LogRow = MainWindowServices::LogRow;

// Only the outcome after the quoted name counts, since a name may hold the word as well; a text that is no
// event of ours counts whole.
LogRow eventRow(const QString& eventText) {
    const qsizetype nameEnd = eventText.lastIndexOf(QLatin1String("\" "));
    return eventText.mid(nameEnd < 0 ? 0 : nameEnd).contains(Translations::t_failed()) ? LogRow::Refused
                                                                                       : LogRow::Allowed;
}

// An application's name as one line of an event: a line break, or the separator of events, would split the
// event into rows when the log is read again.
QString eventName(const QString& name) {
    QString line = name.simplified();
    for (qsizetype at = line.indexOf(kSeparator); at >= 0; at = line.indexOf(kSeparator, at)) {
        at += kSeparator.size() - 1;
        line.insert(at, QChar(0x200B)); // zero-width space: the name reads the same
    }
    return line;
}

// An event as it goes into the file: its day and its text with the separator.
struct Entry {
    QString day;
    QString text;
};

// What this run knows of the log file, for the LogDictionary it goes with: a log object made anew (at
// start-up, or by a test) starts from nothing.
struct LogState {
    std::weak_ptr<LogObject> owner;
    bool wholeLog = false; // LogDictionary holds the whole log, not only the events of this run
    QList<Entry> unsaved;  // in LogDictionary, not yet in the file
    bool toldUnsaved = false;
    LogAppender appender;
};

LogState& state() {
    static LogState current;
    logDictionary();
    if (current.owner.lock() != GlobalProperties::LogDictionary || current.appender.path() != logFilePath()) {
        current = LogState{GlobalProperties::LogDictionary, false, {}, false, LogAppender(logFilePath())};
    }
    return current;
}

void join(LogObject& log, const Entry& entry) {
    log.setValue(entry.day, LogObject::textOf(log.value(entry.day)) + entry.text);
}

// Replaces LogDictionary by the log file, with the events that are not yet in it.
void readWholeLog(LogState& current) {
    LogObject& log = logDictionary();
    log.clear();
    const QString path = logFilePath();
    QByteArray bytes;
    const StoreFile::ReadResult result = StoreFile::read(path, StoreFile::kLargeStoreCap, bytes);
    if (result != StoreFile::ReadResult::Missing) {
        std::optional<LogObject> loaded;
        if (result == StoreFile::ReadResult::Read) {
            loaded = LogObject::fromJson(bytes);
        }
        if (loaded) {
            log = std::move(*loaded);
        } else {
            // The user's record survives under a name of its own, and the user learns where; an attempt
            // may have met the damage, so the lock window must not wait behind the message.
            StoreMessage::keepDamagedAside(
                path, QStringLiteral("The access log could not be read, so it starts empty."), Qt::NonModal);
        }
    }
    for (const Entry& entry : current.unsaved) {
        join(log, entry);
    }
    current.wholeLog = true;
}

bool saveWholeLog(LogState& current) {
    if (!current.wholeLog) {
        readWholeLog(current);
    }
    const QByteArray bytes = logDictionary().toJson();
    if (!StoreFile::writeAtomically(logFilePath(), bytes)) {
        return false;
    }
    current.unsaved.clear();
    current.appender.learn(logDictionary(), bytes.size());
    return true;
}

// Writes the events that are not yet in the file, in their order: at its end where the file allows,
// otherwise by writing the whole log.
bool saveUnsaved(LogState& current) {
    while (!current.unsaved.isEmpty()) {
        const Entry& entry = current.unsaved.first();
        switch (current.appender.append(entry.day, entry.text)) {
        case LogAppender::Result::Appended:
            current.unsaved.removeFirst();
            break;
        case LogAppender::Result::NeedsRewrite:
            return saveWholeLog(current);
        case LogAppender::Result::Failed:
            return false;
        }
    }
    return true;
}

void buildList() {
    readWholeLog(state());
    if (MainWindowServices* window = MainWindow()) {
        window->clearLogList();
    }
    GlobalMethodes::fill_Log(logDictionary());
}

} // namespace

namespace GlobalMethodes {

bool load_logdatabase() {
    if (MainWindowServices* window = MainWindow()) {
        window->whenLogListSeen(buildList);
    }
    return true;
}

bool fill_Log(const LogObject& log) {
    MainWindowServices* window = MainWindow();
    if (window == nullptr) {
        return true;
    }
    for (int i = 0; i < log.count(); ++i) {
        window->addLogRow(log.nameAt(i), LogRow::Day);

        const QJsonValue value = log.valueAt(i);
        const QString text = LogObject::textOf(value);
        if (value.isObject() || value.isArray()) {
            window->addLogRow(text, eventRow(text));
            continue;
        }
        const QStringList pieces = text.split(kSeparator);
        // The last piece follows the last separator: empty for every day the program wrote.
        for (qsizetype p = 0; p + 1 < pieces.size(); ++p) {
            window->addLogRow(pieces.at(p), eventRow(pieces.at(p)));
        }
    }
    window->reloadLogList();
    return true;
}

bool save_logdatabase() {
    return saveWholeLog(state());
}

QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo) {
    const QDateTime stamp = Clock::currentDateTime();
    const QLocale locale = QLocale::system();

    QString event = locale.toString(stamp.time(), QLocale::ShortFormat) + QStringLiteral(" - Application ") +
                    QLatin1Char('"') + eventName(appName) + QLatin1Char('"') + QLatin1Char(' ') + outcome;
    if (!allowed && photo) {
        event += QLatin1Char(' ') + Translations::t_Photoevidencetaken();
    }

    if (MainWindowServices* window = MainWindow()) {
        window->addLogRow(event, allowed ? LogRow::Allowed : LogRow::Refused);
    }

    LogState& current = state();
    const Entry entry{locale.toString(stamp.date(), QLocale::LongFormat), event + kSeparator};
    join(logDictionary(), entry);
    current.unsaved.append(entry);
    if (saveUnsaved(current)) {
        current.toldUnsaved = false;
    } else if (!current.toldUnsaved) {
        // Told once until a save succeeds again: a string of refused attempts must not pile up messages.
        current.toldUnsaved = true;
        StoreMessage::saveFailed(
            QStringLiteral("The access log could not be saved, so the latest attempts are not in it yet. They are "
                           "written with the next attempt that can be saved."),
            logFilePath(), Qt::NonModal); // shown while the lock window is up
    }
    return stamp;
}

bool clearLog() {
    LogState& current = state();
    if (MainWindowServices* window = MainWindow()) {
        window->clearLogList();
    }
    const QList<Entry> unsaved = current.unsaved;
    logDictionary().clear();
    current.unsaved.clear();
    current.wholeLog = true;
    if (saveWholeLog(current)) {
        return true;
    }
    // The file still holds the log: show it again, so that the page does not claim it was cleared.
    current.unsaved = unsaved;
    buildList();
    StoreMessage::saveFailed(QStringLiteral("The access log could not be cleared, so it was left as it was."),
                             logFilePath());
    return false;
}

} // namespace GlobalMethodes
