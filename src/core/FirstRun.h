#pragma once

namespace GlobalMethodes {

// Opens the first-run window, which sets the master password and saves the data file.
void showFirstRunWindow();

} // namespace GlobalMethodes

namespace FirstRun {

// True once the first-run window was asked for. The window itself comes with the access gate; until then
// this records the request, and tests read and reset it.
inline bool requested = false;

} // namespace FirstRun
