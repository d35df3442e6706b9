#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Places controls from their rectangles in the window's design size and keeps them right when the
// window's content changes size: a control locked to both edges of an axis grows with the content, one
// locked to the far edge only moves with it, and any other stays put. Qt's layouts cannot say this.
class EdgeLayout : public QObject {
    Q_OBJECT

public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Locks, Lock)

    // `content` is the widget whose size is the window's content size; `designSize` the size the
    // rectangles were drawn for. `scale` grows the design as a whole, the rectangles with it (LayoutScale).
    EdgeLayout(QWidget* content, QSize designSize, double scale = 1.0);

    // Adds a control by its rectangle in the design's window content coordinates. `frame` is the
    // registered control (or page panel) whose area holds it, or null when it lies directly on the content.
    void place(QWidget* control, QRect designRect, Locks locks, QWidget* frame = nullptr);

    // The control's rectangle in window content coordinates for the content's current size.
    QRect windowRect(QWidget* control) const;

    // Lays every control out again for the content's current size.
    void update();

    // The rule itself: a design rectangle moved and sized for a content that grew by dW, dH.
    static QRect anchored(QRect design, Locks locks, int dW, int dH);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QRect design;
        Locks locks;
        QPointer<QWidget> frame;
    };

    QWidget* m_content;
    double m_scale;
    QSize m_designSize;
    QHash<QWidget*, Entry> m_entries;
    QList<QWidget*> m_order;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeLayout::Locks)
