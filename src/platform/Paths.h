#pragma once

#include <QString>

namespace platform {

// Where Sentrel keeps its files on this desktop.
namespace Paths {

// $XDG_DATA_HOME/Sentrel (default ~/.local/share/Sentrel); not created here.
QString appDataFolder();

// The folder of the photos taken after failed attempts, inside the application-data folder.
QString stillsFolder();
// Makes the photo folder (and the application-data folder) when missing, readable by this user only,
// also when it was there with wider rights. False when it cannot be made so, or cannot be opened and
// written: the rights the user took from it are not given back. `why` then gets the reason.
bool makeStillsFolder(QString* why = nullptr);

// $XDG_CONFIG_HOME (default ~/.config): the folder that holds the per-user preference files.
QString preferencesFolder();

// The folder of read-only files installed beside the programs (<prefix>/share/sentrel).
QString resourcesFolder();

} // namespace Paths
} // namespace platform
