#pragma once

namespace GlobalMethodes {

// Removes the global hot key and, when `on`, registers it again.
void setKeyShortCut(bool on);

} // namespace GlobalMethodes
