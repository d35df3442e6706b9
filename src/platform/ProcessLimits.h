#pragma once

namespace platform {

// The per-process resource limits Sentrel runs under.
namespace ProcessLimits {

// Raises the soft limit on open files to the hard limit, as long-running desktop programs do: a flood of
// connections, watches or held launches must not leave protection without a descriptor. Called once, before
// anything is opened. Sentrel itself never uses select(), whose sets end at 1024.
void raiseOpenFileLimit();

// In a child process between fork and exec: puts back the soft limit the program was started with, since
// programs that use select() rely on it. Async-signal-safe.
void restoreOpenFileLimitInChild();

} // namespace ProcessLimits

} // namespace platform
