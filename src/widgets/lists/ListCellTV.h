#pragma once

// ListCellTV: one cell of a ListBoxTV, a plain value object that the data source owns.
//   Text, Tag, Indentation, Alignment, BackgroundColor, TextColor, Italic, Bold, ToolTip, Type,
//   Checked                    - public fields
//   Picture() / setPicture()   - the cell's picture; nsImage is what the list draws, rebuilt from it
//   _internalUse               - (row, column) where the cell was last looked up, if ever
// Colours are 32-bit values whose top byte is the transparency (0 opaque, 255 fully transparent),
// then red, green and blue. BackgroundColor 0xFFFFFFFF means "no fill of its own" and TextColor 0
// means "the default text colour"; toQColor()/fromQColor() convert.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class ListCellTV {
public:
    static constexpr quint32 NoBackground = 0xFFFFFFFFu;
    static constexpr quint32 DefaultTextColor = 0x00000000u;
    static constexpr int CheckBoxType = 2;

    explicit ListCellTV(const QString& text = QString(), bool checked = false);

    QString Text;
    QVariant Tag;
    int Indentation = 0;
    int Alignment = 0;
    quint32 BackgroundColor = NoBackground;
    quint32 TextColor = DefaultTextColor;
    bool Italic = false;
    bool Bold = false;
    QString ToolTip;
    QPixmap nsImage;
    int Type = 0;
    bool Checked = false;
    std::optional<std::pair<int, int>> _internalUse;

    const QPixmap& Picture() const { return mPicture; }
    void setPicture(const QPixmap& picture);

    static QColor toQColor(quint32 color);
    static quint32 fromQColor(const QColor& color);

private:
    QPixmap mPicture;
};
