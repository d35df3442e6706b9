#include "ForkedProgram.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

ExecArguments::ExecArguments(const QString& program, const QStringList& arguments) {
    m_texts.append(QFile::encodeName(program));
    for (const QString& argument : arguments) {
        m_texts.append(QFile::encodeName(argument));
    }
    for (QByteArray& text : m_texts) {
        m_argv.push_back(text.data());
    }
    m_argv.push_back(nullptr);
}

ForkedProgram::ForkedProgram(const QString& program, const QStringList& arguments)
    : ForkedProgram(program, arguments, Options{}) {}

ForkedProgram::ForkedProgram(const QString& program, const QStringList& arguments, const Options& options) {
    ExecArguments exec(program, arguments);
    const QByteArray folder = QFile::encodeName(options.folder);
    const QByteArray path = options.path.toLocal8Bit();

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int failure[2] = {-1, -1}; // closed by a successful exec; carries errno when it fails
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0 ||
        (options.readOutput && ::pipe2(output, O_CLOEXEC) != 0)) {
        for (const int fd : {input[0], input[1], failure[0], failure[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        if (output[1] >= 0) {
            ::dup2(output[1], STDOUT_FILENO);
        }
        if (options.beforeExec) {
            options.beforeExec();
        }
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
            ::_exit(127);
        }
        if (!path.isEmpty()) {
            ::setenv("PATH", path.constData(), 1);
        }
        ::execv(exec.file(), exec.argv());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(failure[1]);
    if (output[1] >= 0) {
        ::close(output[1]);
    }
    m_input = input[1];
    m_output = output[0];
    if (pid < 0) {
        ::close(failure[0]);
        return;
    }
    m_pid = pid;
    m_exit = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_output >= 0) {
        ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(failure[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    if (got > 0) {
        waitForFinished(-1);
        m_pid = -1;
    }
}

ForkedProgram::~ForkedProgram() {
    kill();
    if (m_input >= 0) {
        ::close(m_input);
    }
    if (m_output >= 0) {
        ::close(m_output);
    }
    if (m_exit >= 0) {
        ::close(m_exit);
    }
}

bool ForkedProgram::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (m_input >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_input, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return done == bytes.size();
}

// Waits on the program's pidfd, which tells only of its end: a wait on the pid itself would also take the
// stops of a launch held by a tracer in this process, which belong to that tracer.
bool ForkedProgram::waitForFinished(int milliseconds) {
    if (m_pid <= 0 || m_reaped) {
        return m_reaped;
    }
    if (m_exit < 0) {
        return false;
    }
    pollfd ended{m_exit, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&ended, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return false;
    }
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(m_exit), &info, WEXITED | __WALL) == 0) {
        m_exitCode = info.si_code == CLD_EXITED ? info.si_status : -1;
    }
    // Otherwise the tracer of a held launch reaped it first.
    m_reaped = true;
    return true;
}

QByteArray ForkedProgram::output() {
    QByteArray bytes;
    if (m_output < 0) {
        return bytes;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

void ForkedProgram::kill() {
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        waitForFinished(-1);
    }
}
