#include "widgets/lists/ListCellTV.h"

ListCellTV::ListCellTV(const QString& text, bool checked) : Text(text), Checked(checked) {}

void ListCellTV::setPicture(const QPixmap& picture) {
    mPicture = picture;
    // The drawn image keeps the picture's own transparency; none is made up for it.
    nsImage = picture;
}

QColor ListCellTV::toQColor(quint32 color) {
    const int transparency = static_cast<int>((color >> 24) & 0xFF);
    return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>(color & 0xFF), 255 - transparency);
}

quint32 ListCellTV::fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return (static_cast<quint32>(255 - rgb.alpha()) << 24) | (static_cast<quint32>(rgb.red()) << 16) |
           (static_cast<quint32>(rgb.green()) << 8) | static_cast<quint32>(rgb.blue());
}
