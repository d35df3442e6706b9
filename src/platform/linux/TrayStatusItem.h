#pragma once

#include "platform/StatusItem.h"

#include <memory>

class QDBusServiceWatcher;
class QSystemTrayIcon;
class QTimer;

// The tray item: Qt's tray icon, which speaks StatusNotifierItem when the desktop has such a host and
// XEmbed otherwise. A left click raises activated(). While it is up it follows the tray it chose: the
// StatusNotifierItem watcher leaving or coming back on the session bus, or the XEmbed tray's window.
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

    // How often the XEmbed tray is looked for while the item is up.
    static constexpr int kTrayCheckMs = 1000;

private:
    bool trayAvailable() const;
    void followTray();
    void checkTray();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer* m_trayCheck = nullptr;
    bool m_statusNotifier = false;
    bool m_available = false;
};
