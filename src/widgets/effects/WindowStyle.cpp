#include "widgets/effects/WindowStyle.h"

#include <QVariant>
#include <QWidget>
#include <QtEndian>

#include <bit>

namespace WindowStyle {
namespace {

// Mask bits without a window flag of their own, kept with the window.
const char* const kOtherStyleBits = "windowStyle.styleMaskOtherBits";
constexpr qint64 kFlagBits = kStyleTitled | kStyleClosable | kStyleMiniaturizable | kStyleResizable;

quint64 bitsOf(double value) {
    return std::bit_cast<quint64>(value);
}

double swapped(double value) {
    return std::bit_cast<double>(qbswap(bitsOf(value)));
}

void append(QByteArray& bytes, double value, bool littleEndian) {
    char field[8];
    if (littleEndian) {
        qToLittleEndian(bitsOf(value), field);
    } else {
        qToBigEndian(bitsOf(value), field);
    }
    bytes.append(field, 8);
}

double read(const QByteArray& bytes, int index, bool littleEndian) {
    const char* field = bytes.constData() + 8 * index;
    return std::bit_cast<double>(littleEndian ? qFromLittleEndian<quint64>(field) : qFromBigEndian<quint64>(field));
}

bool isResizable(const QWidget* window) {
    return window->minimumSize() != window->maximumSize();
}

} // namespace

bool respondsToSelector(const QWidget* window, const QString& selector) {
    if (window == nullptr) {
        return false;
    }
    return selector == QLatin1String("styleMask") || selector == QLatin1String("setStyleMask:");
}

// The window manager draws the title bar, so no window answers these two requests (see the header).
void titleVisibility(QWidget*, TitleVisibility) {}

void titlebarAppearsTransparent(QWidget*, bool) {}

qint64 styleMask(const QWidget* window) {
    if (window == nullptr) {
        return 0;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    qint64 mask = window->property(kOtherStyleBits).toLongLong() & ~kFlagBits;
    if (!flags.testFlag(Qt::FramelessWindowHint)) {
        mask |= kStyleTitled;
    }
    if (flags.testFlag(Qt::WindowCloseButtonHint)) {
        mask |= kStyleClosable;
    }
    if (flags.testFlag(Qt::WindowMinimizeButtonHint)) {
        mask |= kStyleMiniaturizable;
    }
    if (isResizable(window)) {
        mask |= kStyleResizable;
    }
    return mask;
}

void setStyleMask(QWidget* window, qint64 mask) {
    if (window == nullptr) {
        return;
    }
    window->setProperty(kOtherStyleBits, QVariant::fromValue<qint64>(mask & ~kFlagBits));

    const qint64 changed = (styleMask(window) ^ mask) & kFlagBits;
    if (changed & kStyleResizable) {
        if (mask & kStyleResizable) {
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            window->setFixedSize(window->size());
        }
    }
    if (!(changed & (kStyleTitled | kStyleClosable | kStyleMiniaturizable))) {
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !(mask & kStyleTitled));
    flags.setFlag(Qt::WindowCloseButtonHint, mask & kStyleClosable);
    flags.setFlag(Qt::WindowMinimizeButtonHint, mask & kStyleMiniaturizable);
    // Setting flags hides a shown window; it is shown again as it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible) {
        window->show();
    }
}

void Point64::EndianSwap() {
    x = swapped(x);
    y = swapped(y);
}

QByteArray Size64::StringValue(bool littleEndian) const {
    QByteArray bytes;
    append(bytes, width, littleEndian);
    append(bytes, height, littleEndian);
    return bytes;
}

bool Size64::setStringValue(const QByteArray& bytes, bool littleEndian) {
    if (bytes.size() != 16) {
        return false;
    }
    width = read(bytes, 0, littleEndian);
    height = read(bytes, 1, littleEndian);
    return true;
}

void Size64::EndianSwap() {
    width = swapped(width);
    height = swapped(height);
}

QByteArray Rect64::StringValue(bool littleEndian) const {
    QByteArray bytes;
    append(bytes, origin.x, littleEndian);
    append(bytes, origin.y, littleEndian);
    append(bytes, size.width, littleEndian);
    append(bytes, size.height, littleEndian);
    return bytes;
}

bool Rect64::setStringValue(const QByteArray& bytes, bool littleEndian) {
    if (bytes.size() != 32) {
        return false;
    }
    origin.x = read(bytes, 0, littleEndian);
    origin.y = read(bytes, 1, littleEndian);
    size.width = read(bytes, 2, littleEndian);
    size.height = read(bytes, 3, littleEndian);
    return true;
}

void Rect64::EndianSwap() {
    origin.EndianSwap();
    size.EndianSwap();
}

Rect64 IKMakeRect(double x, double y, double width, double height) {
    return Rect64{{x, y}, {width, height}};
}

Size64 IKMakeSize(double width, double height) {
    return Size64{width, height};
}

QRect ToClassicRect(const Rect64& rect) {
    return QRect(int(rect.origin.x), int(rect.origin.y), int(rect.size.width), int(rect.size.height));
}

QSize ToClassicSize(const Size64& size) {
    return QSize(int(size.width), int(size.height));
}

} // namespace WindowStyle
