#pragma once

// ScrollingListbox: a Listbox scrolled through its own scroll host (XScrollView), the
// protected-applications list.
//   open()         - places the host over the list, sizes its document and emits Open()
//   doRefresh()    - sizes the document again; does nothing before open
//   documentSize() - (max(list width, sum of column widths), rows * row height + what of the list's
//                    height is no row: header, footer, frame), so that the end of the scroll shows the
//                    last row whole above the footer
//   Change()       - emitted after each selection change, once the document size is up to date
//   scrollHost()   - the host, nullptr before open
//   rowTextWidth() - how much of a row's width the host's scroll bar leaves in sight
// Wheel events over the list scroll the host. All other list box events pass unchanged.

#include "widgets/lists/Listbox.h"

#include <QSize>

class XScrollView;

class ScrollingListbox : public Listbox {
    Q_OBJECT
public:
    explicit ScrollingListbox(QWidget* parent = nullptr);

    void doRefresh();
    XScrollView* scrollHost() const { return myScrollView; }
    QSize documentSize() const;
    int rowTextWidth() const;

protected:
    void handleOpen() override;
    void handleChange() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    XScrollView* myScrollView = nullptr;
};
