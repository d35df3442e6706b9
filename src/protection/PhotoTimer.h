#pragma once

#include <QObject>

#include <functional>

// The photo "thread". The camera's objects live on the main thread, so the work bound to it runs there in
// steps, with the event loop running at each of its waits: like a cooperative thread that yields, it never
// holds up the lock window.
class PhotoTimer : public QObject {
    Q_OBJECT

public:
    static constexpr int kRunning = 0;
    static constexpr int kNotRunning = 4;

    explicit PhotoTimer(QObject* parent = nullptr);

    int State() const { return m_running ? kRunning : kNotRunning; }
    bool isRunning() const { return m_running; }

    // Starts the thread unless it runs: its Run handler is called from the event loop, and the thread
    // runs until the handler calls end().
    void Run();
    // Calls `next` once more than `ticks` ticks (Intervals) have passed; the event loop runs meanwhile.
    void yieldTicks(int ticks, std::function<void()> next);
    void end();

    std::function<void(PhotoTimer*)> RunHandler;

private:
    bool m_running = false;
};
