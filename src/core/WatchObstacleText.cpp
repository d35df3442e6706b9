#include "core/WatchObstacleText.h"

#include "core/Translations.h"

namespace WatchObstacleText {

QString note(platform::WatchObstacle obstacle) {
    switch (obstacle) {
    case platform::WatchObstacle::None:
        return {};
    case platform::WatchObstacle::Gone:
        return Translations::t_notewatchgone();
    case platform::WatchObstacle::Unreadable:
        return Translations::t_notewatchunreadable();
    case platform::WatchObstacle::Privileged:
        return Translations::t_notewatchprivileged();
    case platform::WatchObstacle::Unwatchable:
        return Translations::t_notewatchfilesystem();
    }
    return {};
}

QString reason(platform::WatchObstacle obstacle, const QString& program) {
    switch (obstacle) {
    case platform::WatchObstacle::None:
        return {};
    case platform::WatchObstacle::Gone:
        return Translations::t_cannotbewatchedgone().arg(program);
    case platform::WatchObstacle::Unreadable:
        return Translations::t_cannotbewatchedunreadable().arg(program);
    case platform::WatchObstacle::Privileged:
        return Translations::t_cannotbewatchedprivileged().arg(program);
    case platform::WatchObstacle::Unwatchable:
        return Translations::t_cannotbewatchedfilesystem().arg(program);
    }
    return {};
}

} // namespace WatchObstacleText
