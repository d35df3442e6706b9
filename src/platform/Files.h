#pragma once

#include <QString>

namespace platform {
namespace Files {

// Hides a file or folder from the file manager by listing its name in the parent folder's `.hidden`
// file. Returns false when the item does not exist or the list cannot be written.
bool hide(const QString& path);

// True when `.hidden` of the parent folder lists the item.
bool isHidden(const QString& path);

} // namespace Files
} // namespace platform
