#pragma once

namespace GlobalMethodes {

// Marks start-up as complete; from then on re-opening the program leads to the settings gate.
void itisrunning();

} // namespace GlobalMethodes
