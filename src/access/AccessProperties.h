#pragma once

#include <memory>

class MyCocoaStatusItemMBS;
class MyLAContextMBS2;
class QTimer;

// The tray item, the settings gate's fingerprint context and its timer, alive for the life of the program.
namespace AccessProperties {

inline std::shared_ptr<MyCocoaStatusItemMBS> eStatusItem;
inline std::shared_ptr<MyLAContextMBS2> lc2;
// The settings gate's timer, made by SettingsGate::Timer1() when first asked for.
inline std::shared_ptr<QTimer> Timer1;

// Lets every object go (at program end, and in tests between cases).
void resetAll();

} // namespace AccessProperties
