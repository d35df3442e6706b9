#pragma once

#include <QStringList>
#include <QToolBar>

class QAction;
class OptionsToolbarButton;
class LockToolbarButton;
class LogToolbarButton;

// The main window's toolbar: the items "Options", "Lock" and "Log", each a button with a template icon
// and its label, in a fixed order that the user can neither move nor change.
class MainToolbar : public QToolBar {
    Q_OBJECT

public:
    static constexpr const char* kIdentifier = "my_application_mainToolbar";
    // A fixed gap after the items.
    static constexpr const char* kSpaceItemIdentifier = "NSToolbarSpaceItem";

    explicit MainToolbar(QWidget* parent = nullptr);

    // The stored item for "Options", "Lock" or "Log"; null for any other identifier.
    QAction* Event_itemForItemIdentifier(const QString& identifier, bool willBeInserted = true) const;
    const QStringList& Event_toolbarAllowedItemIdentifiers() const { return AllowEdit; }
    const QStringList& Event_toolbarDefaultItemIdentifiers() const { return ItemIdentifiers; }

    OptionsToolbarButton* BtGeneral = nullptr;
    QAction* BtGeneralItem = nullptr;
    LogToolbarButton* BtLog = nullptr;
    QAction* BtLogItem = nullptr;
    LockToolbarButton* BtLock = nullptr;
    QAction* BtLockToolItem = nullptr;

protected:
    QStringList AllowEdit;
    QStringList ItemIdentifiers;
};
