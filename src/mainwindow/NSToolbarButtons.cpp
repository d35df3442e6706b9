#include "mainwindow/NSToolbarButtons.h"

#include "core/Pictures.h"
#include "mainwindow/PageSwitcher.h"
#include "mainwindow/TemplateIconEngine.h"
#include "mainwindow/Window1.h"

#include <QFile>
#include <QIcon>

namespace {

// The vector source of a picture compiled into the program.
QByteArray bundlePictureSource(const QString& name) {
    QFile file(QStringLiteral(":/pictures/%1.svg").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

NSToolbarButton::NSToolbarButton(int page, const QString& label, const QByteArray& iconSource, QSize iconSize,
                                 const QString& toolTip)
    : m_page(page), m_iconShapeSize(iconSize) {
    setObjectName(label);
    setText(label);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    // Reached by Tab, and each page has Ctrl+1, Ctrl+2, Ctrl+3 in the toolbar's order.
    setFocusPolicy(Qt::TabFocus);
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + page)));
    setIconSize(kIconBox);
    setIcon(QIcon(new TemplateIconEngine(iconSource, iconSize)));
    setToolTip(toolTip);
}

void NSToolbarButton::Event_Action() {
    if (auto* window = qobject_cast<Window1*>(this->window())) {
        PageSwitcher::of(window)->switchTo(m_page);
    }
}

NSToolbarGeneralButton::NSToolbarGeneralButton()
    : NSToolbarButton(PageSwitcher::ProtectedAppsPage, QStringLiteral("Options"), SecurityKeyTemplate(), QSize(22, 16),
                      QStringLiteral("Locked Applications")) {}

NSToolbarLockButton::NSToolbarLockButton()
    : NSToolbarButton(PageSwitcher::SchedulesPage, QStringLiteral("Lock"),
                      bundlePictureSource(QStringLiteral("calendar16")), QSize(20, 22),
                      QStringLiteral("Add Schedules for protected applications")) {}

NSToolbarLogButton::NSToolbarLogButton()
    : NSToolbarButton(PageSwitcher::LogPage, QStringLiteral("Log"), TB_annotNoteTemplate(), QSize(24, 24),
                      QStringLiteral("Show Log")) {}
