#include "support/WindowManagerProcess.h"

#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

QStringList WindowManagerProcess::known() {
    return {QStringLiteral("openbox"), QStringLiteral("icewm"), QStringLiteral("fluxbox"), QStringLiteral("xfwm4")};
}

WindowManagerProcess::WindowManagerProcess(QString name) : m_name(std::move(name)) {
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

WindowManagerProcess::~WindowManagerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool WindowManagerProcess::installed() const {
    return !QStandardPaths::findExecutable(m_name).isEmpty();
}

bool WindowManagerProcess::start() {
    QStringList arguments;
    if (m_name == QLatin1String("openbox")) {
        arguments << QStringLiteral("--sm-disable");
    } else if (m_name == QLatin1String("xfwm4")) {
        // Xvfb has no GL; xfwm4's compositor is tried with and without elsewhere by hand.
        arguments << QStringLiteral("--compositor=off") << QStringLiteral("--sm-client-disable");
    }
    m_process.start(m_name, arguments);
    if (!m_process.waitForStarted()) {
        return false;
    }
    // A probe window gets its frame once the window manager manages windows.
    QWidget probe;
    probe.setGeometry(50, 50, 100, 100);
    probe.show();
    return QTest::qWaitFor([&] { return !probe.windowHandle()->frameMargins().isNull(); }, 10000);
}
