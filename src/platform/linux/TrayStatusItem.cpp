#include "platform/linux/TrayStatusItem.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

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
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::close() {
    if (m_icon) {
        m_icon->hide();
        m_icon.reset();
    }
}

bool TrayStatusItem::isShown() const {
    return m_icon && m_icon->isVisible();
}
