#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A real window manager on the test program's display (openbox, icewm, fluxbox, xfwm4), started by the test
// and ended by pid when the object goes. Window managers differ in what they do to a window (how they
// minimise it, whom they give the focus), so a fault one of them shows is tested under that one.
class WindowManagerProcess {
public:
    // The window managers the tests know how to start: openbox, icewm, fluxbox and xfwm4.
    static QStringList known();

    explicit WindowManagerProcess(QString name);
    ~WindowManagerProcess();
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    // Whether the program is installed.
    bool installed() const;
    // Starts it and waits until it frames a probe window; false when it did not.
    bool start();

    const QString& name() const { return m_name; }

private:
    QString m_name;
    QProcess m_process;
};
