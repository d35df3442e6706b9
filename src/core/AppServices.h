#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>

class QMenuBar;

// The few services of the application object that the rest of the program uses: spinning the event loop
// inside a handler, bringing the program to the front, the program's menu bar and its warnings. The
// application object implements them; code below it reaches them here without knowing the application object.
class AppServices {
public:
    virtual ~AppServices() = default;

    // Runs the event loop inside the caller: one pass for ms < 0, otherwise for ms milliseconds.
    virtual void DoEvents(qint64 ms) = 0;
    // Runs the event loop, yielding to other threads, until `ticks` ticks (Intervals) have passed.
    virtual void waitTicks(int ticks) = 0;
    // Brings the program's visible windows to the front.
    virtual void setFrontmost(bool front) = 0;
    // The program's one menu bar, which the main window shows (there is no global menu bar here).
    virtual QMenuBar* mainMenuBar() = 0;
    // Shows a warning, modal as asked, that does not hold up the caller: the program (and its lock road) keeps
    // running behind it.
    virtual void showWarning(const QString& text, Qt::WindowModality modality) = 0;
};

// The running application object's services, attached to the registry of platform/Services.h while it lives;
// null while there is none.
AppServices* App();
