#pragma once

#include <QList>
#include <QStringList>

class QProcess;

// What a test leaves on screen and in the process table, cleared away.

// The texts of the messages on screen, which are then closed; messages never wait for the user.
QStringList takeMessages();

// Ends and deletes the test's child processes, stopped ones included, and empties the list.
void endProcesses(QList<QProcess*>& processes);
