#pragma once

// XScrollView: a scroll host laid over a Listbox. It carries a document of a given size and a
// vertical scroll bar; scrolling it moves the list's first visible row and horizontal offset. The
// list keeps its own drawing, selection and mouse handling: the host covers only the strip of its
// scroll bar, and only while there is something to scroll.
//   SetDocumentSize(w, h)  - the size the document stands for
//   DoBoundsChanged()      - copies the visible origin into the list (row = y / RowHeight, truncated)
//   documentSize(), visibleOrigin()
//   scrollRowFor(y, rowHeight) - the row for a vertical origin (truncated toward zero)

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSize>

class Listbox;

class XScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit XScrollView(Listbox& listbox);

    void SetDocumentSize(int width, int height);
    void DoBoundsChanged();
    QSize documentSize() const { return m_documentSize; }
    QPoint visibleOrigin() const;
    Listbox* scrolledControl() const { return m_scrolledControl; }

    static int scrollRowFor(double originY, int rowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followList();
    void updateRange();

    QPointer<Listbox> m_scrolledControl;
    QSize m_documentSize;
};
