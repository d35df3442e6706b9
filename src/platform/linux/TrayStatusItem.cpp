#include "platform/linux/TrayStatusItem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Platforms that can hold a tray icon at all; elsewhere (offscreen, minimal) Qt has none to offer.
bool platformHasTray() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

QPixmap inked(const QPixmap& shape, const QColor& colour) {
    QPixmap out(shape.size());
    out.setDevicePixelRatio(shape.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, shape);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

} // namespace

TrayStatusItem::TrayStatusItem() = default;

TrayStatusItem::~TrayStatusItem() {
    close();
}

QPixmap TrayStatusItem::panelPicture(const QPixmap& image) {
    if (image.isNull()) {
        return image;
    }
    // The panel's colour is the desktop's secret: a dark rim keeps a light shape readable on light panels.
    const QPixmap shape = image.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap out(24, 24);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const QPoint origin((24 - shape.width()) / 2, (24 - shape.height()) / 2);
    const QPixmap rim = inked(shape, QColor(0, 0, 0, 170));
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0) {
                p.drawPixmap(origin + QPoint(dx, dy), rim);
            }
        }
    }
    p.drawPixmap(origin, inked(shape, QColor(0xF2, 0xF2, 0xF2)));
    return out;
}

bool TrayStatusItem::create(const QPixmap& image) {
    if (!platformHasTray() || image.isNull()) {
        return false;
    }
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        m_icon->setToolTip(QStringLiteral("Sentrel"));
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) {
                emit activated();
            }
        });
    }
    m_icon->setIcon(QIcon(panelPicture(image)));
    // Shown even without a tray yet: an XEmbed tray that starts later still picks the icon up.
    m_icon->show();
    followTray();
    return m_available;
}

// Qt picks the protocol once, by whether a StatusNotifierItem watcher is on the bus; the item follows the
// tray of that protocol.
void TrayStatusItem::followTray() {
    if (m_watcher != nullptr || m_trayCheck != nullptr) {
        return;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_statusNotifier = bus.isConnected() && bus.interface() != nullptr &&
                       bus.interface()->isServiceRegistered(kStatusNotifierWatcher).value();
    if (m_statusNotifier) {
        m_watcher = new QDBusServiceWatcher(
            kStatusNotifierWatcher, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayStatusItem::checkTray);
        connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &TrayStatusItem::checkTray);
    } else {
        // Asking Qt costs nothing here: its X11 connection keeps the tray's window up to date.
        m_trayCheck = new QTimer(this);
        m_trayCheck->setInterval(kTrayCheckMs);
        connect(m_trayCheck, &QTimer::timeout, this, &TrayStatusItem::checkTray);
        m_trayCheck->start();
    }
    m_available = trayAvailable();
}

bool TrayStatusItem::trayAvailable() const {
    if (!m_statusNotifier) {
        return QSystemTrayIcon::isSystemTrayAvailable();
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.interface() != nullptr && bus.interface()->isServiceRegistered(kStatusNotifierWatcher).value();
}

void TrayStatusItem::checkTray() {
    if (!m_icon) {
        return;
    }
    const bool available = trayAvailable();
    if (available != m_available) {
        m_available = available;
        emit availabilityChanged(available);
    }
}

void TrayStatusItem::close() {
    delete m_watcher;
    m_watcher = nullptr;
    delete m_trayCheck;
    m_trayCheck = nullptr;
    if (m_icon) {
        m_icon->hide();
        m_icon.reset();
    }
}

bool TrayStatusItem::isShown() const {
    return m_icon && m_icon->isVisible();
}
