#pragma once

#include <QObject>

class QApplication;

// Return and keypad Enter press the push button or tool button that has the keyboard focus, as Space
// does, in every window of the program: a keyboard user presses what is in focus with either key. Check
// boxes keep Space alone.
class ButtonKeys : public QObject {
    Q_OBJECT

public:
    // Watches every key of the application from now on; once is enough.
    static void install(QApplication* app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
