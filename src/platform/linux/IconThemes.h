#pragma once

#include <QString>

// Icon files of the installed icon themes, looked up by icon name as the freedesktop icon theme specification
// lays them out, for a theme of one's choice: Qt looks only in the desktop's own theme (and what it inherits),
// which a session without a desktop (or with a theme that has few icons) may lack.
namespace platform::IconThemes {

// The file of the icon `name` in `theme` whose size is closest to `pixelSize`, in every icon folder that has
// the theme ($XDG_DATA_HOME/icons, ~/.icons, $XDG_DATA_DIRS/icons); every folder the theme's index lists
// counts (Adwaita's "legacy" ones too). Empty when the theme has no such icon.
QString themedFile(const QString& theme, const QString& name, int pixelSize);

// The file of an icon that belongs to no theme: a picture of that name in the pixmaps folders
// ($XDG_DATA_DIRS/pixmaps). Empty when there is none.
QString unthemedFile(const QString& name);

} // namespace platform::IconThemes
