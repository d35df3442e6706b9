#pragma once

namespace FirstRun {

// True once the first-run window was asked for (the window is the access gate's); tests read and reset it.
inline bool requested = false;

} // namespace FirstRun
