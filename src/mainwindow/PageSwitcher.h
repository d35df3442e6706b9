#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class MainWindow;

// Switches the main window's page panel from the toolbar: the page area fades out, the empty page is
// shown while the window takes the new page's size around its centre, then the new page fades in. The
// schedules and log pages come back at the size they were left at, the protected-applications page at the
// window's designed size, the one it starts at.
//
// A switch runs the event loop while it plays, so further clicks arrive inside it. They never start a
// switch of their own inside the running one: the last of them is remembered and carried out once the
// running switch has ended.
class PageSwitcher : public QObject {
    Q_OBJECT

public:
    enum Page { ProtectedAppsPage = 0, SchedulesPage = 1, LogPage = 2, BlankPage = 3 };
    static constexpr int kFadeOutWaitMs = 250;

    // The window's switcher, made on first use; it lives as long as the window.
    static PageSwitcher* of(MainWindow* window);

    // Shows the page, or remembers it when a switch is running.
    void switchTo(int page);
    bool isSwitching() const { return m_switching; }

private:
    explicit PageSwitcher(MainWindow* window);

    // One switch, as the toolbar handlers do it; false when the window went away meanwhile.
    bool switchOnce(int page);

    QPointer<MainWindow> m_window;
    bool m_switching = false;
    std::optional<int> m_pending;
};
