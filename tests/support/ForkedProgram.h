#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <sys/types.h>

// A program and its arguments as execv takes them, made before a fork: after it, the child may only call
// the system.
class ExecArguments {
public:
    ExecArguments(const QString& program, const QStringList& arguments);
    ExecArguments(const ExecArguments&) = delete;
    ExecArguments& operator=(const ExecArguments&) = delete;

    const char* file() const { return m_texts.first().constData(); }
    char* const* argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_texts;
    std::vector<char*> m_argv;
};

// A program run by the test through fork and exec, for the tests whose threads also run under
// ThreadSanitizer: QProcess starts its children with a clone that shares the parent's memory, which the
// sanitizer cannot follow, and then reports races that are not there. Killed and reaped when it goes out of
// scope, stopped or not.
class ForkedProgram {
public:
    struct Options {
        QString folder;                   // working folder; the test's own when empty
        QString path;                     // PATH of the child; the test's own when empty
        std::function<void()> beforeExec; // runs in the child; only what is safe after a fork
        bool readOutput = false;          // keep the standard output for output()
    };

    ForkedProgram(const QString& program, const QStringList& arguments);
    ForkedProgram(const QString& program, const QStringList& arguments, const Options& options);
    ~ForkedProgram();
    ForkedProgram(const ForkedProgram&) = delete;
    ForkedProgram& operator=(const ForkedProgram&) = delete;

    // Whether the program was executed (false when the fork or the exec failed).
    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Writes to the program's standard input.
    bool write(const QByteArray& bytes);
    // Waits up to `milliseconds` for the program to end; true when it has ended.
    bool waitForFinished(int milliseconds);
    // The exit code once it ended by itself, else -1.
    int exitCode() const { return m_exitCode; }
    // What the program has written to its standard output so far (with Options::readOutput).
    QByteArray output();
    void kill();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_exitCode = -1;
    int m_input = -1;
    int m_output = -1;
    int m_exit = -1; // pidfd
};
