#pragma once

#include <QString>

#include <string>
#include <vector>

#include <sys/types.h>

// Starts `program` with `arguments` and the benchmark's environment; its standard output and error go to `output`
// and `errors` when those are given. -1 when it could not be started.
pid_t spawnProgram(const std::string& program, const std::vector<std::string>& arguments, int output = -1,
                   int errors = -1);

// The real program as the end-to-end benchmarks run it: with a home, configuration, data and runtime folder of
// its own under `home`, whose data file protects `program` (by its path and its file name) with the master
// password "bench" and whose settings have protection on. No session bus: it runs without one. Ended when the
// object goes.
class RealSentrel {
public:
    RealSentrel(const QString& home, const QString& program);
    ~RealSentrel();
    RealSentrel(const RealSentrel&) = delete;
    RealSentrel& operator=(const RealSentrel&) = delete;

    // Starts the program on the X display when there is one (else offscreen), waits until it has claimed its
    // instance socket, then `settleMs` more, as its start-up goes on after that (the data file, then watching).
    // False when its home could not be written or it did not start or has ended meanwhile.
    bool start(int settleMs);
    // Ends it (SIGTERM) and waits until it has.
    void stop();

    pid_t pid() const { return m_pid; }
    QString instanceSocket() const;

private:
    QString runtime() const;

    QString m_home;
    bool m_written = false;
    pid_t m_pid = -1;
};
