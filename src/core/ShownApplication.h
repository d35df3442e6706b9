#pragma once

#include "core/DataFile.h"

#include <QString>

// A protected application as the user sees it: the name and icon of its desktop entry when that entry is
// installed, else what was stored of the application. What the lock road and the schedules match on (the
// stored process name and program) plays no part here.
struct ShownApplication {
    QString name;    // the entry's Name in the current language, else the stored display name, else the process name
    QString entry;   // the desktop entry found for it; empty when there is none
    QString program; // the stored program

    // The file whose icon stands for the application.
    QString iconSource() const { return entry.isEmpty() ? program : entry; }

    bool operator==(const ShownApplication&) const = default;

    static ShownApplication of(const DataFile::Application& stored);
    // The protected application a launch was held for, known by the process name and program it is stored
    // under; a launch of no protected application shows its process name.
    static ShownApplication ofLaunch(const QString& processName, const QString& program);
};
