#pragma once

#include <QtGlobal>

namespace mainwindow {

// The program's global hot key: its four-character signature and id.
inline constexpr char kHotKeySignature[] = "MBSG";
inline constexpr int kHotKeyId = 5;

// Removes the global hot key and, when `on`, registers it again with the stored key and modifiers.
void setKeyShortCut(bool on);

// Whether the global hot key is registered now (it is not where another program holds it, or on a
// desktop without X11).
bool hotKeyRegistered();

// Puts the status item up; where the desktop has no tray, the hot key stays registered instead, as the
// only way into the settings. While the item is up the hot key follows the tray: registered when the tray
// goes away, removed when it comes back.
void showStatusItem();

// The hot key's modifier mask from the stored modifier flags (Shift 1 << 17, Control 1 << 18, Option
// 1 << 19, Command 1 << 20).
int hotKeyModifiers(qint64 flags);

} // namespace mainwindow
