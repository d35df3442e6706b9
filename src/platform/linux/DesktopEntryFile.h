#pragma once

#include <QString>

namespace platform {

// The unescaped value of `key` in the [Desktop Entry] group of a desktop entry file; empty when the file,
// the group or the key is missing. Other groups (actions) and localised keys (Icon[de]) do not count.
QString desktopEntryValue(const QString& desktopFile, const QString& key);

} // namespace platform
