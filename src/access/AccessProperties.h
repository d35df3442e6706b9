#pragma once

#include <memory>

class TrayItem;
class SettingsFingerprintRequest;
class QTimer;

// The tray item, the settings gate's fingerprint context and its timer, alive for the life of the program.
namespace AccessProperties {

inline std::shared_ptr<TrayItem> eStatusItem;
inline std::shared_ptr<SettingsFingerprintRequest> lc2;
// The settings gate's timer, made by SettingsGate::gateTimer() when first asked for.
inline std::shared_ptr<QTimer> gateTimer;

// Lets every object go (at program end, and in tests between cases).
void resetAll();

} // namespace AccessProperties
