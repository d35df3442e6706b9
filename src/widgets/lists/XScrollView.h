#pragma once

// XScrollView: a scroll host laid over a Listbox. It carries a document of a given size and a
// vertical scroll bar; scrolling it moves the list's rows and horizontal offset pixel for pixel (the
// host puts the list into scrolling per pixel), and the host follows the list when the list scrolls
// itself (keys, a selection brought into sight). The list keeps its own drawing, selection and mouse
// handling: the host covers only the strip of its scroll bar beside the rows (not the list's footer),
// and only while there is something to scroll.
//   SetDocumentSize(w, h)  - the size the document stands for; the range is that less the list's size
//   DoBoundsChanged()      - copies the visible origin into the list
//   documentSize(), visibleOrigin()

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followList();
    void updateRange();

    QPointer<Listbox> m_scrolledControl;
    QSize m_documentSize;
};
