#include "widgets/effects/HiDpiPicture.h"

#include "widgets/effects/HiDpiDrawing.h"

#include <QPainter>

namespace {

QPixmap withRatio(QPixmap pixmap, double ratio) {
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

HiDpiPicture::HiDpiPicture(const QPixmap& normalScale, const QPixmap& doubleScale) {
    if (normalScale.isNull() && doubleScale.isNull()) {
        return;
    }
    const QSize logical = !normalScale.isNull() ? normalScale.size() : doubleScale.size() / 2;
    m_image = std::make_shared<HiDpiImage>();
    if (!doubleScale.isNull()) {
        m_image->representations.push_back(withRatio(doubleScale, 2.0));
    }
    if (!normalScale.isNull()) {
        m_image->representations.push_back(withRatio(normalScale, 1.0));
    }
    setSize(float(logical.width()), float(logical.height()));
}

HiDpiPicture::HiDpiPicture(std::shared_ptr<HiDpiImage> image) : m_image(std::move(image)) {
    if (m_image) {
        m_mySize = QSize(int(m_image->size.width()), int(m_image->size.height()));
    }
}

float HiDpiPicture::width() const {
    return m_mySize ? float(m_mySize->width()) : 0.0f;
}

float HiDpiPicture::height() const {
    return m_mySize ? float(m_mySize->height()) : 0.0f;
}

void HiDpiPicture::setSize(float width, float height) {
    m_mySize = QSize(int(width), int(height));
    if (m_image) {
        m_image->size = QSizeF(width, height);
    }
}

void HiDpiPicture::setDrawingMode(qint64 mode) {
    m_drawingMode = mode;
    if (mode != 0) {
        m_frameworkReps.emplace();
    } else {
        m_frameworkReps.reset();
    }
}

bool HiDpiPicture::isTemplate() const {
    return m_image && m_image->isTemplate;
}

void HiDpiPicture::setTemplate(bool on) {
    if (m_image) {
        m_image->isTemplate = on;
    }
}

QString HiDpiPicture::name() const {
    return m_image ? m_image->name : QString();
}

void HiDpiPicture::setName(const QString& name) {
    if (m_image) {
        m_image->name = name;
    }
}

qint64 HiDpiPicture::cacheMode() const {
    return m_image ? m_image->cacheMode : 0;
}

void HiDpiPicture::setCacheMode(qint64 mode) {
    if (m_image) {
        m_image->cacheMode = mode;
    }
}

QBrush HiDpiPicture::patternBrush() {
    if (!m_colour) {
        const QPixmap* normal = representationFor(1.0);
        m_colour = normal != nullptr ? QBrush(*normal) : QBrush();
    }
    return *m_colour;
}

QPixmap HiDpiPicture::pictureValue(qint64 width, qint64 height) {
    if (!isValid()) {
        return {};
    }
    const int w = int(width == -1 ? qint64(this->width()) : width);
    const int h = int(height == -1 ? qint64(this->height()) : height);
    if (w <= 0 || h <= 0) {
        return {};
    }
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    HiDpiDrawing::drawPicture(g, *this, 0, 0, w, h);
    return pixmap;
}

QPixmap HiDpiPicture::getMatchingFrameworkRep(qint64 pixelWidth, qint64 pixelHeight) {
    if (!m_frameworkReps || pixelWidth <= 0 || pixelHeight <= 0) {
        return {};
    }
    const QString key = QStringLiteral("%1x%2").arg(pixelWidth).arg(pixelHeight);
    const auto cached = m_frameworkReps->constFind(key);
    if (cached != m_frameworkReps->constEnd()) {
        return *cached;
    }
    // The rendering itself takes the direct road.
    const qint64 mode = m_drawingMode;
    m_drawingMode = 0;
    QPixmap pixmap{int(pixelWidth), int(pixelHeight)};
    pixmap.fill(Qt::transparent);
    {
        QPainter g(&pixmap);
        HiDpiDrawing::drawPicture(g, *this, 0, 0, double(pixelWidth), double(pixelHeight));
    }
    m_drawingMode = mode;
    m_frameworkReps->insert(key, pixmap);
    return pixmap;
}

QStringList HiDpiPicture::cachedSizes() const {
    return m_frameworkReps ? m_frameworkReps->keys() : QStringList();
}

const QPixmap* HiDpiPicture::representationFor(double pixelsPerPoint) const {
    if (!m_image || m_image->representations.empty()) {
        return nullptr;
    }
    const QPixmap* fitting = nullptr;
    const QPixmap* richest = nullptr;
    for (const QPixmap& rep : m_image->representations) {
        const double ratio = rep.devicePixelRatio();
        if (richest == nullptr || ratio > richest->devicePixelRatio()) {
            richest = &rep;
        }
        // A little slack, so that a ratio of 1.9999 still finds the double-scale one.
        if (ratio + 0.01 >= pixelsPerPoint && (fitting == nullptr || ratio < fitting->devicePixelRatio())) {
            fitting = &rep;
        }
    }
    return fitting != nullptr ? fitting : richest;
}
