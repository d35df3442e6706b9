#include "mainwindow/MainToolbar.h"

#include "mainwindow/ToolbarButtons.h"

#include <QAbstractButton>
#include <QAction>

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QLatin1String(kIdentifier));
    setWindowTitle(QStringLiteral("Toolbar"));
    // Not customisable: no moving, no floating, and no menu to hide it.
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setEnabled(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar and the window below it are one surface: no handle, no line under it.
    setStyleSheet(QStringLiteral("MainToolbar { border: none; }"));

    auto addItem = [this](ToolbarButton* button, const QString& identifier) {
        QAction* item = addWidget(button);
        item->setObjectName(identifier);
        item->setText(identifier);
        item->setIconText(identifier);
        // Clicking the view and triggering the item are one and the same.
        connect(button, &QToolButton::clicked, item, &QAction::trigger);
        connect(item, &QAction::triggered, button, &ToolbarButton::Event_Action);
        AllowEdit.append(identifier);
        ItemIdentifiers.append(identifier);
        return item;
    };
    BtGeneral = new OptionsToolbarButton();
    BtGeneralItem = addItem(BtGeneral, QStringLiteral("Options"));
    BtLock = new LockToolbarButton();
    BtLockToolItem = addItem(BtLock, QStringLiteral("Lock"));
    BtLog = new LogToolbarButton();
    BtLogItem = addItem(BtLog, QStringLiteral("Log"));
    // The button that shows the items a narrow window cannot fit; unnamed, a screen reader reads nothing.
    if (auto* more = findChild<QAbstractButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More toolbar items"));
    }

    for (int i = 0; i < 5; ++i) {
        ItemIdentifiers.append(QLatin1String(kSpaceItemIdentifier));
        AllowEdit.append(QLatin1String(kSpaceItemIdentifier));
    }
}

QAction* MainToolbar::Event_itemForItemIdentifier(const QString& identifier, bool) const {
    if (identifier == QLatin1String("Options")) {
        return BtGeneralItem;
    }
    if (identifier == QLatin1String("Lock")) {
        return BtLockToolItem;
    }
    if (identifier == QLatin1String("Log")) {
        return BtLogItem;
    }
    return nullptr;
}
