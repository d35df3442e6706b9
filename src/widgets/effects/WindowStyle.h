#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The chrome of a top-level window (title, title bar, style mask) and the 64-bit geometry records that
// the effect views hand around.
//
// On Linux the title bar belongs to the window manager, so a window does not answer the title requests
// and they change nothing. The style mask maps onto Qt's window flags: titled (1, not frameless),
// closable (2), miniaturizable (4) and resizable (8, not of fixed size); every other bit, the full-size
// content view (0x8000) among them, is kept with the window and read back as it was written.
namespace WindowStyle {

enum TitleVisibility : qint64 { Visible = 0, Hidden = 1 };

inline constexpr qint64 kStyleTitled = 1;
inline constexpr qint64 kStyleClosable = 2;
inline constexpr qint64 kStyleMiniaturizable = 4;
inline constexpr qint64 kStyleResizable = 8;
inline constexpr qint64 kStyleFullSizeContentView = 0x8000;

// Whether the window handles the request named like the platform's selector ("setTitleVisibility:").
bool respondsToSelector(const QWidget* window, const QString& selector);

void titleVisibility(QWidget* window, TitleVisibility value);
void titlebarAppearsTransparent(QWidget* window, bool transparent);
// 0 for no window.
qint64 styleMask(const QWidget* window);
// Changes only the flags whose bits differ from the window's current mask.
void setStyleMask(QWidget* window, qint64 mask);

struct Point64 {
    double x = 0;
    double y = 0;

    void EndianSwap();
};

struct Size64 {
    double width = 0;
    double height = 0;

    // The 16-byte image: each field little-endian, or each field byte-reversed (big-endian).
    QByteArray StringValue(bool littleEndian) const;
    // Takes a 16-byte image; false, with the record unchanged, for any other length.
    bool setStringValue(const QByteArray& bytes, bool littleEndian);
    void EndianSwap();
};

struct Rect64 {
    Point64 origin;
    Size64 size;

    // The 32-byte image, origin then size.
    QByteArray StringValue(bool littleEndian) const;
    // Takes a 32-byte image; false, with the record unchanged, for any other length.
    bool setStringValue(const QByteArray& bytes, bool littleEndian);
    void EndianSwap();
};

Rect64 IKMakeRect(double x, double y, double width, double height);
Size64 IKMakeSize(double width, double height);

// Each double truncated toward zero.
QRect ToClassicRect(const Rect64& rect);
QSize ToClassicSize(const Size64& size);

} // namespace WindowStyle
