#pragma once

#include <QtGlobal>

namespace GlobalMethodes {

// Removes the global hot key and, when `on`, registers it again with the stored key and modifiers.
void setKeyShortCut(bool on);

// The hot key's modifier mask from the stored modifier flags (Shift 1 << 17, Control 1 << 18, Option
// 1 << 19, Command 1 << 20).
int hotKeyModifiers(qint64 flags);

} // namespace GlobalMethodes
