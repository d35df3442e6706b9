#include "core/LogAppender.h"

#include "core/StoreFile.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The layout of the open file, read through a mapping so that a large log costs no memory of its own.
std::optional<LogObject::Layout> scanLayout(QFile& file, qint64 size) {
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped) {
        return std::nullopt;
    }
    auto layout = LogObject::layoutOf(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size));
    file.unmap(mapped);
    return layout;
}

} // namespace

LogAppender::Result LogAppender::append(const QString& day, const QString& text) {
    switch (platform::Files::pathState(m_path)) {
    case platform::Files::PathState::Unreachable:
        return Result::Failed; // the log may stand there: never start another over it
    case platform::Files::PathState::Present:
        break;
    case platform::Files::PathState::Missing: {
        LogObject log;
        log.setValue(day, text);
        const QByteArray bytes = log.toJson();
        if (!StoreFile::writeAtomically(m_path, bytes)) {
            return Result::Failed;
        }
        learn(log, bytes.size());
        return Result::Appended;
    }
    }
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        return Result::NeedsRewrite;
    }
    if (info.size() > m_cap) {
        return Result::Full;
    }
    QFile file(m_path);
    // Unbuffered, so that a write that does not fit fails here and can be undone.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return Result::Failed;
    }
    const qint64 size = file.size();
    if (!m_layout || size != m_size) {
        m_layout = scanLayout(file, size);
        m_size = m_layout ? size : -1;
    }
    if (!m_layout) {
        return Result::NeedsRewrite;
    }
    const bool joinsLastDay = m_layout->lastIsText && day == m_layout->lastDay;
    if (!joinsLastDay && m_layout->days.contains(day)) {
        return Result::NeedsRewrite; // only a rewrite keeps each day once, in its place
    }
    // The end of the file as the layout says it stands: the closing quote of the last day's text, if it is
    // joined, and the closing brace.
    const QByteArray end = joinsLastDay ? QByteArray("\"}") : QByteArray("}");
    const qint64 at = size - end.size();
    if (at < 1 || !file.seek(at) || file.read(end.size()) != end) {
        m_layout.reset();
        return Result::NeedsRewrite;
    }
    QByteArray bytes;
    if (joinsLastDay) {
        bytes = LogObject::jsonOf(text).mid(1); // the text's characters and its closing quote
    } else {
        bytes = (m_layout->days.isEmpty() ? QByteArray() : QByteArray(",")) + LogObject::jsonOf(day) + ':' +
                LogObject::jsonOf(text);
    }
    bytes += '}';
    if (at + bytes.size() > m_cap) {
        return Result::Full;
    }
    if (!file.seek(at) || file.write(bytes) != bytes.size() || ::fdatasync(file.handle()) != 0) {
        // Cut off what got in and put the end back, so the file is the log it was.
        file.resize(size);
        if (file.seek(at)) {
            file.write(end);
        }
        m_layout.reset();
        return Result::Failed;
    }
    m_layout->days.insert(day);
    m_layout->lastDay = day;
    m_layout->lastIsText = true;
    m_size = at + bytes.size();
    return Result::Appended;
}

void LogAppender::learn(const LogObject& log, qint64 size) {
    LogObject::Layout layout;
    for (int i = 0; i < log.count(); ++i) {
        layout.days.insert(log.nameAt(i));
    }
    if (!log.isEmpty()) {
        layout.lastDay = log.nameAt(log.count() - 1);
        layout.lastIsText = log.valueAt(log.count() - 1).isString();
    }
    m_layout = layout;
    m_size = size;
}
