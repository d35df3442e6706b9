#include "core/LogStore.h"

#include "core/AppServices.h"
#include "core/Clock.h"
#include "core/GlobalProperties.h"
#include "core/LogAppender.h"
#include "core/LogListing.h"
#include "core/LogObject.h"
#include "core/MainWindowServices.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"
#include "core/Translations.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

const QString kSeparator = QStringLiteral("!!!");
constexpr qint64 kLogCap = StoreFile::kLargeStoreCap;
// A log up to this size is listed before its page shows; a larger one in steps of kReadStep, between which
// the program goes on with its other events.
constexpr qint64 kReadAtOnce = qint64(1) << 20;
constexpr qint64 kReadStep = qint64(1) << 20;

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

LogRow rowOf(LogListing::Row row) {
    switch (row) {
    case LogListing::Row::Day:
        return LogRow::Day;
    case LogListing::Row::Allowed:
        return LogRow::Allowed;
    case LogListing::Row::Refused:
        break;
    }
    return LogRow::Refused;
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
    QList<Entry> unsaved; // in LogDictionary, not yet in the file
    bool toldUnsaved = false;
    LogAppender appender;
    // The day whose header row the log list shows last, so that an event of a later day gets its header as
    // it is added (the list is otherwise built only at start). Empty while the list shows no day.
    QString lastListedDay;
    // While the file is still being listed its last day is not known: events recorded meanwhile get no
    // header, rather than one the listing may repeat.
    bool listing = false;
};

LogState& state() {
    static LogState current;
    logDictionary();
    if (current.owner.lock() != GlobalProperties::LogDictionary || current.appender.path() != logFilePath()) {
        current = LogState{GlobalProperties::LogDictionary, {}, false, LogAppender(logFilePath(), kLogCap), {}};
    }
    return current;
}

// Counts the listings begun: a step of one that a later listing, or a Clear, has replaced goes no further.
int g_listings = 0;

QString lastDayOf(const LogListing& listing) {
    for (int row = listing.rowCount() - 1; row >= 0; --row) {
        if (listing.kind(row) == LogListing::Row::Day) {
            return listing.text(row);
        }
    }
    return {};
}

void join(LogObject& log, const Entry& entry) {
    log.setValue(entry.day, LogObject::textOf(log.value(entry.day)) + entry.text);
}

const char kOnlySinceStart[] =
    "The access log could not be read, so its page shows only the attempts since Sentrel started.";
const char kStartsEmpty[] = "The access log could not be read, so it starts empty.";

// The messages below may meet the lock window: they must not wait in front of it.
void keepDamagedLogAside(const QString& path) {
    StoreMessage::keepDamagedAside(path, QString::fromLatin1(kStartsEmpty), Qt::NonModal);
}

// A log that could not be opened is not cleared over either: what it holds is unknown.
void leaveLogUnread(const QString& path, const QString& why) {
    StoreFile::setHeldUnread(path, true);
    StoreMessage::leftUnread(path, QString::fromLatin1(kOnlySinceStart), why, Qt::NonModal);
}

// The full log goes aside whole, readable where it was kept, and a new one starts in its place.
bool keepFullLogAside(const QString& path) {
    const QString aside = StoreFile::moveAside(path, QStringLiteral("full"));
    if (aside.isEmpty()) {
        return false;
    }
    if (AppServices* app = App()) {
        app->showWarning(QStringLiteral("The access log has reached %1 MB, the most Sentrel keeps in one log, so a "
                                        "new log was started.\n\nThe earlier entries were kept in \u201C%2\u201D.")
                             .arg(kLogCap >> 20)
                             .arg(QDir::toNativeSeparators(aside)),
                         Qt::NonModal);
    }
    return true;
}

bool isOverCap(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > kLogCap;
}

// Writes the whole log anew, for what cannot be added at the end of the file: the file as it stands, read
// for this write alone, with the events not yet in it.
bool rewriteLog(LogState& current) {
    const QString path = logFilePath();
    LogObject log;
    if (isOverCap(path)) {
        if (!keepFullLogAside(path)) {
            return false;
        }
    } else {
        QByteArray bytes;
        switch (StoreFile::read(path, kLogCap, bytes)) {
        case StoreFile::ReadResult::Missing:
            break;
        case StoreFile::ReadResult::Unreadable:
            return false; // never written over while its content is unknown
        case StoreFile::ReadResult::Read:
            if (std::optional<LogObject> read = LogObject::fromJson(bytes)) {
                log = std::move(*read);
                break;
            }
            [[fallthrough]];
        case StoreFile::ReadResult::Damaged:
            keepDamagedLogAside(path);
            break;
        }
    }
    for (const Entry& entry : current.unsaved) {
        join(log, entry);
    }
    QByteArray json = log.toJson();
    if (json.size() > kLogCap) {
        // The events not yet written start the new log; the full one is kept whole.
        if (!keepFullLogAside(path)) {
            return false;
        }
        log.clear();
        for (const Entry& entry : current.unsaved) {
            join(log, entry);
        }
        json = log.toJson();
    }
    if (!StoreFile::writeAtomically(path, json)) {
        return false;
    }
    current.unsaved.clear();
    current.appender.learn(log, json.size());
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
            return rewriteLog(current);
        case LogAppender::Result::Full:
            if (!keepFullLogAside(logFilePath())) {
                return false;
            }
            break; // the next append starts the new log
        case LogAppender::Result::Failed:
            return false;
        }
    }
    return true;
}

void readListing(const std::shared_ptr<LogListing>& listing, int run, qint64 step) {
    if (run != g_listings) {
        return;
    }
    const QString path = logFilePath();
    const LogListing::State scanned = listing->scan(step);
    state().listing = scanned == LogListing::State::Reading;
    switch (scanned) {
    case LogListing::State::Reading:
        QTimer::singleShot(0, QCoreApplication::instance(), [listing, run] { readListing(listing, run, kReadStep); });
        return;
    case LogListing::State::Done:
        StoreFile::setHeldUnread(path, false);
        core::fill_Log(listing);
        return;
    case LogListing::State::Damaged:
        // Only the file that was read: an attempt may have written a new one in its place meanwhile.
        if (platform::Files::isSameFile(listing->file()->handle(), path)) {
            keepDamagedLogAside(path);
        }
        return;
    case LogListing::State::Unreadable:
        leaveLogUnread(path, listing->error());
        return;
    }
}

// Shows the log file on the log page, followed by the events not yet in it.
void buildList() {
    const int run = ++g_listings;
    LogState& current = state();
    MainWindowServices* window = mainWindowServices();
    if (window == nullptr) {
        return;
    }
    window->clearLogList();
    current.lastListedDay.clear();
    current.listing = false;
    for (const Entry& entry : current.unsaved) {
        if (entry.day != current.lastListedDay) {
            window->addLogRow(entry.day, LogRow::Day);
            current.lastListedDay = entry.day;
        }
        const QString text = entry.text.chopped(kSeparator.size());
        window->addLogRow(text, rowOf(LogListing::eventRow(text)));
    }
    window->reloadLogList();

    const QString path = logFilePath();
    QString unreachable;
    switch (platform::Files::pathState(path, &unreachable)) {
    case platform::Files::PathState::Missing:
        return;
    case platform::Files::PathState::Unreachable:
        leaveLogUnread(path, unreachable);
        return;
    case platform::Files::PathState::Present:
        break;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        keepDamagedLogAside(path);
        return;
    }
    if (info.size() > kLogCap) {
        keepFullLogAside(path);
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        leaveLogUnread(path, file->errorString());
        return;
    }
    readListing(std::make_shared<LogListing>(std::move(file)), run, kReadAtOnce);
}

} // namespace

namespace core {

bool load_logdatabase() {
    if (MainWindowServices* window = mainWindowServices()) {
        window->whenLogListSeen(buildList);
    }
    return true;
}

bool fill_Log(std::shared_ptr<const LogListing> log) {
    // The listing's rows come before those added meanwhile, whose day header, if any, stays the last.
    if (LogState& current = state(); current.lastListedDay.isEmpty() && log) {
        current.lastListedDay = lastDayOf(*log);
    }
    if (MainWindowServices* window = mainWindowServices()) {
        window->addLogListing(std::move(log));
    }
    return true;
}

bool save_logdatabase() {
    return rewriteLog(state());
}

QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo) {
    const QDateTime stamp = Clock::currentDateTime();
    const QLocale locale = QLocale::system();

    QString event = locale.toString(stamp.time(), QLocale::ShortFormat) + QStringLiteral(" - Application ") +
                    QLatin1Char('"') + eventName(appName) + QLatin1Char('"') + QLatin1Char(' ') + outcome;
    if (!allowed && photo) {
        event += QLatin1Char(' ') + Translations::t_Photoevidencetaken();
    }

    LogState& current = state();
    const Entry entry{locale.toString(stamp.date(), QLocale::LongFormat), event + kSeparator};
    if (MainWindowServices* window = mainWindowServices()) {
        if (entry.day != current.lastListedDay && !current.listing) {
            window->addLogRow(entry.day, LogRow::Day);
            current.lastListedDay = entry.day;
        }
        window->addLogRow(event, allowed ? LogRow::Allowed : LogRow::Refused);
    }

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
    ++g_listings;
    LogState& current = state();
    if (MainWindowServices* window = mainWindowServices()) {
        window->clearLogList();
    }
    current.lastListedDay.clear();
    current.listing = false;
    const LogObject before = logDictionary();
    const QList<Entry> unsaved = current.unsaved;
    logDictionary().clear();
    current.unsaved.clear();
    const LogObject empty;
    const QByteArray json = empty.toJson();
    if (StoreFile::writeAtomically(logFilePath(), json)) {
        current.appender.learn(empty, json.size());
        return true;
    }
    // The file still holds the log: show it again, so that the page does not claim it was cleared.
    logDictionary() = before;
    current.unsaved = unsaved;
    buildList();
    StoreMessage::saveFailed(QStringLiteral("The access log could not be cleared, so it was left as it was."),
                             logFilePath());
    return false;
}

} // namespace core
