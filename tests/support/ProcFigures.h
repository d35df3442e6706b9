#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// Figures of a running process from /proc, for the tests and the benchmarks alike: header-only, as the
// benchmarks are built without the tests' support library.

// The first number after `key` on the line of /proc/PID/FILE that starts with it; -1 when there is no such
// line or the file cannot be read.
inline qint64 procFigure(qint64 pid, const char* file, QByteArrayView key) {
    QFile source(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!source.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : source.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// The resident memory of a process, in kB; -1 when it cannot be read.
inline qint64 residentKb(qint64 pid) {
    return procFigure(pid, "status", "VmRSS:");
}
