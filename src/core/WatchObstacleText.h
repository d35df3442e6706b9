#pragma once

#include "platform/WatchObstacle.h"

#include <QString>

// How the user is told why a protected application cannot be watched: a short note for its row, and a
// sentence for a message that names its program.
namespace WatchObstacleText {

// "Cannot be watched: …", whole in a row; empty for None.
QString note(platform::WatchObstacle obstacle);
// The reason, naming the program's path; empty for None.
QString reason(platform::WatchObstacle obstacle, const QString& program);

} // namespace WatchObstacleText
