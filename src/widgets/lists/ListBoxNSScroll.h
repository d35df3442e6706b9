#pragma once

// ListBoxNSScroll: a Listbox scrolled through its own scroll host (XScrollView), the
// protected-applications list.
//   open()       - places the host over the list, sizes its document (header + (rows + 1) rows)
//                  and emits Open()
//   doRefresh()  - document size = (max(list width, sum of column widths), (rows + 1) * row height);
//                  does nothing before open
//   Change()     - emitted after each selection change, once the document size is up to date
//   scrollHost() - the host, nullptr before open
// Wheel events over the list scroll the host. All other list box events pass unchanged.

#include "widgets/lists/Listbox.h"

#include <QSize>

class XScrollView;

class ListBoxNSScroll : public Listbox {
    Q_OBJECT
public:
    explicit ListBoxNSScroll(QWidget* parent = nullptr);

    void doRefresh();
    XScrollView* scrollHost() const { return myScrollView; }
    QSize documentSizeFor(int extraHeight) const;

protected:
    void handleOpen() override;
    void handleChange() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    XScrollView* myScrollView = nullptr;
};
