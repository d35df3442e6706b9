#pragma once

#include "platform/WindowChrome.h"

#include <QList>
#include <QSet>

namespace platform {

// Records what it is asked; the processes that "own a window" are the ones the test names.
class FakeWindowChrome : public WindowChrome {
public:
    void keepAboveOnAllDesktops(quintptr windowId) override { m_pinned.append(windowId); }

    bool bringToFront(qint64 pid) override {
        m_frontRequests.append(pid);
        return m_withWindow.contains(pid);
    }

    bool windowExists(quintptr) override { return true; }

    bool compositing(quintptr) override { return m_compositing; }

    void setCompositing(bool on) { m_compositing = on; }
    void setProcessesWithWindow(QSet<qint64> pids) { m_withWindow = std::move(pids); }
    const QList<quintptr>& pinnedWindows() const { return m_pinned; }
    const QList<qint64>& frontRequests() const { return m_frontRequests; }

private:
    bool m_compositing = true;
    QSet<qint64> m_withWindow;
    QList<quintptr> m_pinned;
    QList<qint64> m_frontRequests;
};

} // namespace platform
