#include "mainwindow/ToolbarButtons.h"

#include "core/Pictures.h"
#include "mainwindow/PageSwitcher.h"
#include "mainwindow/TemplateIconEngine.h"
#include "mainwindow/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QIcon>
#include <QStackedWidget>

namespace {

// Whether the window the button sits in shows the button's page.
bool showsPageOf(const ToolbarButton& button) {
    const auto* window = qobject_cast<const MainWindow*>(button.window());
    return window != nullptr && window->PagePanel() != nullptr && window->PagePanel()->currentIndex() == button.page();
}

// The items switch pages as the tabs of a tab bar do: a screen reader learns which page is shown from the
// item that is checked.
class ToolbarButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolbarButtonAccessible(ToolbarButton* button) : QAccessibleWidget(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override {
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? static_cast<const ToolbarButton*>(widget())->text() : own;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = showsPageOf(*static_cast<const ToolbarButton*>(widget()));
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<ToolbarButton*>(widget())->click();
        }
    }
};

QAccessibleInterface* toolbarButtonAccessible(const QString&, QObject* object) {
    if (auto* button = qobject_cast<ToolbarButton*>(object)) {
        return new ToolbarButtonAccessible(button);
    }
    return nullptr;
}

// The vector source of a picture compiled into the program.
QByteArray bundlePictureSource(const QString& name) {
    QFile file(QStringLiteral(":/pictures/%1.svg").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ToolbarButton::ToolbarButton(int page, const QString& label, const QByteArray& iconSource, QSize iconSize,
                             const QString& toolTip)
    : m_page(page), m_iconShapeSize(iconSize) {
    static const bool accessibleInstalled = (QAccessible::installFactory(toolbarButtonAccessible), true);
    Q_UNUSED(accessibleInstalled);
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

void ToolbarButton::tellPageShown() {
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void ToolbarButton::Event_Action() {
    if (auto* window = qobject_cast<MainWindow*>(this->window())) {
        PageSwitcher::of(window)->switchTo(m_page);
    }
}

OptionsToolbarButton::OptionsToolbarButton()
    : ToolbarButton(PageSwitcher::ProtectedAppsPage, QStringLiteral("Options"), SecurityKeyTemplate(), QSize(22, 16),
                    QStringLiteral("Locked Applications")) {
    setAccessibleDescription(QStringLiteral("Shows the protected applications"));
}

LockToolbarButton::LockToolbarButton()
    : ToolbarButton(PageSwitcher::SchedulesPage, QStringLiteral("Lock"),
                    bundlePictureSource(QStringLiteral("calendar16")), QSize(20, 22),
                    QStringLiteral("Add Schedules for protected applications")) {
    setAccessibleDescription(QStringLiteral("Shows the schedules"));
}

LogToolbarButton::LogToolbarButton()
    : ToolbarButton(PageSwitcher::LogPage, QStringLiteral("Log"), TB_annotNoteTemplate(), QSize(24, 24),
                    QStringLiteral("Show Log")) {
    setAccessibleDescription(QStringLiteral("Shows the access log"));
}
