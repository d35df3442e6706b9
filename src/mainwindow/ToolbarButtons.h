#pragma once

#include <QByteArray>
#include <QSize>
#include <QToolButton>

// The views of the main toolbar's items: a button with a template icon, its item's label and a tool
// tip. A click switches the main window to the button's page. Screen readers read the item of the page
// shown as checked, and each item's description names its page (the tool tips are the design's).
class ToolbarButton : public QToolButton {
    Q_OBJECT

public:
    // The box every item's icon is drawn in, so that the labels stand on one line.
    static constexpr QSize kIconBox{24, 24};

    // The page of the main window's page panel the button shows.
    int page() const { return m_page; }
    // The icon's own size in points, inside the shared box.
    QSize iconShapeSize() const { return m_iconShapeSize; }

    // The click: switches the window the button sits in to its page.
    virtual void Event_Action();
    // Tells screen readers that the shown page changed: the item of the shown page reads as checked.
    void tellPageShown();

protected:
    ToolbarButton(int page, const QString& label, const QByteArray& iconSource, QSize iconSize, const QString& toolTip);

private:
    int m_page;
    QSize m_iconShapeSize;
};

// "Options": the protected-applications page.
class OptionsToolbarButton : public ToolbarButton {
    Q_OBJECT

public:
    OptionsToolbarButton();
};

// "Lock": the schedules page.
class LockToolbarButton : public ToolbarButton {
    Q_OBJECT

public:
    LockToolbarButton();
};

// "Log": the log page.
class LogToolbarButton : public ToolbarButton {
    Q_OBJECT

public:
    LogToolbarButton();
};
