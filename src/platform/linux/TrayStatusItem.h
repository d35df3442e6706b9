#pragma once

#include "platform/StatusItem.h"

#include <memory>

class QSystemTrayIcon;

// The tray item: Qt's tray icon, which speaks StatusNotifierItem when the desktop has such a host and
// XEmbed otherwise. A left click raises activated().
class TrayStatusItem : public platform::StatusItem {
    Q_OBJECT

public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    bool create(const QPixmap& image) override;
    void close() override;
    bool isShown() const override;

    // The template picture inked for a panel of either colour: a light shape with a dark rim.
    static QPixmap panelPicture(const QPixmap& image);

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
