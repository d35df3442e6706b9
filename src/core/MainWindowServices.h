#pragma once

#include "core/SettingsFile.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class LogListing;
class QWidget;

namespace DataFile {
struct Application;
}

// The main window as the parts below it reach it: the stores, the lock road, the settings gate and the
// schedules page. Its lists show the stores and it shows the settings (core/Settings holds them); the main
// window implements this, and the code below it reaches the window here without knowing it.
class MainWindowServices {
public:
    // What a row of the log list shows: a day, or an event let through or refused.
    enum class LogRow { Day, Allowed, Refused };

    virtual ~MainWindowServices() = default;

    // Shows stored settings: the protection switch's caption (the option boxes follow core/Settings).
    virtual void showSettings(const SettingsFile::Options& options) = 0;
    // Registers the login helper and switches it on exactly while protection is on.
    virtual void initialiseLaunchOnBoot() = 0;
    // Removes the global hot key and, when `on`, registers it again.
    virtual void setKeyShortCut(bool on) = 0;

    // The stores as the window shows them.
    virtual void showFirstRunWindow() = 0;
    // Adds rows for applications read from the data file to the protected-applications list.
    virtual void addApplicationRows(const QList<DataFile::Application>& applications) = 0;
    // Runs `build` when the log list is first seen, at once when it is seen already.
    virtual void whenLogListSeen(std::function<void()> build) = 0;
    virtual void clearLogList() = 0;
    // Adds a row at the end of the log list; reloadLogList() shows rows added in a batch.
    virtual void addLogRow(const QString& text, LogRow row) = 0;
    virtual void reloadLogList() = 0;
    // Puts the rows of a log read from its file ahead of the rows added one by one, and reloads the list.
    virtual void addLogListing(std::shared_ptr<const LogListing> listing) = 0;
    // Rebuilds the schedules rows, and their header, from ScheduleList.
    virtual void showSchedules() = 0;

    // The settings gate.
    virtual QWidget* widget() = 0;
    virtual void lockSettings() = 0;
    virtual void unlockSettings() = 0;
    // The protection switch and the change-password link: offered once the gate lets the user in.
    virtual void setSettingsLinksEnabled(bool enabled) = 0;
    // The first run is done: the window takes the form it keeps from then on.
    virtual void finishFirstRun() = 0;
    // Ends the program without saving the settings (the first run's Quit).
    virtual void quitWithoutSaving() = 0;
};

// The main window, attached to the registry of platform/Services.h while it is the program's window; null
// while there is none.
MainWindowServices* mainWindowServices();
