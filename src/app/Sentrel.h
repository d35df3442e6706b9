#pragma once

#include "core/AppServices.h"

#include <QApplication>
#include <QString>

// The application object: version data, the open and re-open events, and the event-loop services the
// rest of the program uses (spinning the loop, bringing the program to the front).
class Sentrel : public QApplication, public AppServices {
    Q_OBJECT

public:
    Sentrel(int& argc, char** argv);
    ~Sentrel() override;

    // Raised once the event loop runs.
    void Event_Open();
    // Asked before the application quits; the application itself never refuses.
    bool Event_CancelClose();
    // The running program was started again: open the settings behind the password gate.
    void Event_NewDocument();

    // The running application object, or null.
    static Sentrel* instance();

    void DoEvents(qint64 ms) override;
    void waitTicks(int ticks) override;
    void setFrontmost(bool front) override;
    QMenuBar* mainMenuBar() override;
    void showWarning(const QString& text, Qt::WindowModality modality) override;

    // Every way out closes the main window first, so its close handling decides whether we quit.
    static void requestQuit();

    QString ShortVersion;
};
