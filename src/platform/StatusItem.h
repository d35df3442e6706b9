#pragma once

#include <QObject>
#include <QPixmap>

namespace platform {

// The program's icon in the desktop's tray.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // Shows the item with its picture (drawn as a template, tinted for the panel); false when the desktop
    // offers no tray.
    virtual bool create(const QPixmap& image) = 0;
    virtual void close() = 0;
    virtual bool isShown() const = 0;

signals:
    void activated();
    // The desktop's tray went away or came back while the item is up: with no tray the item is out of
    // the user's reach.
    void availabilityChanged(bool available);
};

} // namespace platform
