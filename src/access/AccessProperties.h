#pragma once

#include <memory>

class MyCocoaStatusItemMBS;
class MyLAContextMBS2;

// The tray item and the settings gate's fingerprint context, alive for the life of the program.
namespace AccessProperties {

inline std::shared_ptr<MyCocoaStatusItemMBS> eStatusItem;
inline std::shared_ptr<MyLAContextMBS2> lc2;

// Lets every object go (at program end, and in tests between cases).
void resetAll();

} // namespace AccessProperties
