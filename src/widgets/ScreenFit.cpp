#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>

namespace {

const char* const kScrollName = "ScreenFitScroll";

QRect availableFor(const QWidget* window) {
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QScrollArea* newScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

bool fits(QSize size, QSize room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

} // namespace

namespace ScreenFit {

QSize room(const QRect& available, const QWidget* window) {
    // A window manager's title bar and borders; a shown window tells its own.
    QSize frame(8, 32);
    if (window->isVisible()) {
        frame = frame.expandedTo(window->frameGeometry().size() - window->size());
    }
    return (available.size() - frame).expandedTo(QSize(1, 1));
}

bool fitFixed(QWidget* window, const QRect& available) {
    const QSize designed = window->size();
    const QSize space = room(available, window);
    if (available.isEmpty() || fits(designed, space) || window->layout() != nullptr ||
        window->findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly) != nullptr) {
        return false;
    }
    // Moving the children keeps their places, but Qt's tab order follows the order they move in.
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
        chain.append(w);
    }
    auto* content = new QWidget;
    content->setFixedSize(designed);
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow()) {
            continue;
        }
        const QRect place = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(content);
        child->setGeometry(place);
        child->setHidden(hidden);
    }
    auto* scroll = newScrollArea(window);
    scroll->setWidget(content);
    const QSize fitted = designed.boundedTo(space);
    window->setFixedSize(fitted);
    scroll->setGeometry(QRect(QPoint(0, 0), fitted));
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (chain[i - 1]->window() == window && chain[i]->window() == window) {
            QWidget::setTabOrder(chain[i - 1], chain[i]);
        }
    }
    return true;
}

bool fitFixed(QWidget* window) {
    return fitFixed(window, availableFor(window));
}

bool fitMain(QMainWindow* window, const QRect& available) {
    QWidget* central = window->centralWidget();
    const QSize space = room(available, window);
    if (available.isEmpty() || central == nullptr || qobject_cast<QScrollArea*>(central) != nullptr) {
        return false;
    }
    // The bars and frame around the central widget, with its least size.
    const QSize needed = central->minimumSize() + (window->size() - central->size()).expandedTo(QSize(0, 0));
    if (fits(needed, space) && fits(window->size(), space)) {
        return false;
    }
    const QSize centralSize = central->size();
    auto* scroll = newScrollArea(nullptr);
    scroll->setWidgetResizable(true);
    window->takeCentralWidget();
    scroll->setWidget(central);
    central->show();
    window->setCentralWidget(scroll);
    // The layout gave the window the old content's minimum; it takes the scroll area's now.
    if (QLayout* frame = window->layout()) {
        frame->activate();
    }
    window->setMaximumSize(space);
    window->resize(window->size().boundedTo(space));
    central->resize(centralSize.expandedTo(central->minimumSize()));
    return true;
}

bool fitMain(QMainWindow* window) {
    return fitMain(window, availableFor(window));
}

} // namespace ScreenFit
