#pragma once

#include <QStringList>
#include <QToolBar>

class QAction;
class NSToolbarGeneralButton;
class NSToolbarLockButton;
class NSToolbarLogButton;

// The main window's toolbar: the items "Options", "Lock" and "Log", each a button with a template icon
// and its label, in a fixed order that the user can neither move nor change.
class NSToolbarMain : public QToolBar {
    Q_OBJECT

public:
    static constexpr const char* kIdentifier = "my_application_mainToolbar";
    // A fixed gap after the items.
    static constexpr const char* kSpaceItemIdentifier = "NSToolbarSpaceItem";

    explicit NSToolbarMain(QWidget* parent = nullptr);

    // The stored item for "Options", "Lock" or "Log"; null for any other identifier.
    QAction* Event_itemForItemIdentifier(const QString& identifier, bool willBeInserted = true) const;
    const QStringList& Event_toolbarAllowedItemIdentifiers() const { return AllowEdit; }
    const QStringList& Event_toolbarDefaultItemIdentifiers() const { return ItemIdentifiers; }

    NSToolbarGeneralButton* BtGeneral = nullptr;
    QAction* BtGeneralItem = nullptr;
    NSToolbarLogButton* BtLog = nullptr;
    QAction* BtLogItem = nullptr;
    NSToolbarLockButton* BtLock = nullptr;
    QAction* BtLockToolItem = nullptr;

protected:
    QStringList AllowEdit;
    QStringList ItemIdentifiers;
};
