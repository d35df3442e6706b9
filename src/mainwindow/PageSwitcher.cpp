#include "mainwindow/PageSwitcher.h"

#include "core/AppServices.h"
#include "mainwindow/MainWindow.h"
#include "widgets/effects/FadeModule.h"
#include "widgets/effects/WindowResize.h"

#include <QStackedWidget>

PageSwitcher* PageSwitcher::of(MainWindow* window) {
    if (window == nullptr) {
        return nullptr;
    }
    if (auto* switcher = window->findChild<PageSwitcher*>(QString(), Qt::FindDirectChildrenOnly)) {
        return switcher;
    }
    return new PageSwitcher(window);
}

PageSwitcher::PageSwitcher(MainWindow* window) : QObject(window), m_window(window) {}

void PageSwitcher::switchTo(int page) {
    if (m_switching) {
        m_pending = page;
        return;
    }
    // The switcher goes with its window, which may be closed for good while a switch plays.
    QPointer<PageSwitcher> self(this);
    m_switching = true;
    std::optional<int> next = page;
    while (next) {
        const int target = *next;
        m_pending.reset();
        if (!switchOnce(target) || !self) {
            return;
        }
        next = m_pending;
    }
    m_switching = false;
}

bool PageSwitcher::switchOnce(int page) {
    QStackedWidget* panel = m_window->PagePanel();
    const int current = panel->currentIndex();
    if (current == page) {
        return true;
    }
    const QSize leaving = m_window->contentSize();
    if (current == SchedulesPage) {
        m_window->widthCache1 = leaving.width();
        m_window->HeightCache1 = leaving.height();
    } else if (current == LogPage) {
        m_window->widthCache = leaving.width();
        m_window->HeightCache = leaving.height();
    }

    FadeModule::FadeOut(panel);
    App()->DoEvents(kFadeOutWaitMs);
    if (!m_window) {
        return false;
    }
    panel->setCurrentIndex(BlankPage);

    qint64 width = m_window->designSize().width();
    qint64 height = m_window->designSize().height();
    if (page == SchedulesPage) {
        width = m_window->widthCache1;
        height = m_window->HeightCache1;
    } else if (page == LogPage) {
        width = m_window->widthCache;
        height = m_window->HeightCache;
    }
    effects::ResizeWindow(m_window, width, height);
    if (!m_window) {
        return false;
    }
    panel->setCurrentIndex(page);
    FadeModule::FadeIn(panel);
    return true;
}
