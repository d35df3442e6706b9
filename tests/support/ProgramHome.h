#pragma once

#include <QTemporaryDir>

// A home of the test program's own: HOME, the XDG folders and the other places libraries write to under
// a home point into one temporary folder from before the application object exists until the program
// ends, when the folder goes. Nothing a test does, nor anything a library does for it, reaches the real
// home; a test's TempHome is made and undone within it.
class ProgramHome {
public:
    ProgramHome();
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
