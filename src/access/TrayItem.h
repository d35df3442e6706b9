#pragma once

#include <QObject>
#include <QPixmap>

#include <memory>

namespace platform {
class StatusItem;
}

// The program's tray item; a click raises Action.
class TrayItem : public QObject {
    Q_OBJECT

public:
    TrayItem();
    ~TrayItem() override;

    // Shows the item with its picture; false when the desktop has no tray.
    bool CreateMenu(const QPixmap& image);
    void Close();
    bool isShown() const;

    // A click on the item: the settings open behind the gate.
    void Event_Action();

signals:
    void Action();
    // The desktop's tray went away or came back while the item is up.
    void availabilityChanged(bool inTray);

private:
    std::unique_ptr<platform::StatusItem> m_item;
};
