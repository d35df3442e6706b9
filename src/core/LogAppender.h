#pragma once

#include "core/LogObject.h"
#include "core/StoreFile.h"

#include <QString>

#include <optional>

// Adds events at the end of the access log file, so that recording an attempt costs the same whatever the
// size of the log: the earlier bytes are neither read again nor rewritten. What it writes is byte for byte
// what LogObject::toJson() writes for the whole log with the event added; where that cannot be had by
// writing at the end (the day stands earlier in the file, the file is not in the compact form), it says so
// and the caller rewrites the file whole.
class LogAppender {
public:
    enum class Result {
        Appended,
        NeedsRewrite, // the file is left as it was
        Full,         // the file is, or would grow, larger than the cap; it is left as it was
        Failed,       // the file could not be opened or written; it is left as it was
    };

    // `cap`: the size the log's reader takes, which the file never passes here.
    explicit LogAppender(QString path = {}, qint64 cap = StoreFile::kLargeStoreCap)
        : m_path(std::move(path)), m_cap(cap) {}

    const QString& path() const { return m_path; }

    // Joins `text` to the value of the member `day`: at the end of the last day, or as a new last day.
    // A missing file is created, holding that day alone.
    Result append(const QString& day, const QString& text);

    // The file was just written whole from `log`, `size` bytes.
    void learn(const LogObject& log, qint64 size);

private:
    QString m_path;
    qint64 m_cap;
    // What the file held when it was last scanned or written here; looked at again when its size differs.
    std::optional<LogObject::Layout> m_layout;
    qint64 m_size = -1;
};
