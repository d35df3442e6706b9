// The sanitizers' options and suppressions, built into every program of a sanitized build (see
// Sanitizers.cmake). An environment variable (ASAN_OPTIONS, ...) still overrides an option for one run.
// Suppressions are for third-party code only, each with the reason it is not ours to fix.

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    // Static objects that use one of another file before it is made fail too.
    return "check_initialization_order=1:strict_init_order=1";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    // Every finding ends the program (-fno-sanitize-recover), with the stack that led to it.
    return "print_stacktrace=1";
}

// The stacks of these leaks end in the library: it is built without frame pointers, so the fast unwinder
// stops there, and only its name is left to match.
__attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return
        // GStreamer's PulseAudio device provider, which Qt Multimedia's list of cameras starts, never frees
        // its PulseAudio context.
        "leak:libpulse.so\n"
        // Qt D-Bus keeps the meta-objects it builds for remote interfaces (as the tray icon's watcher) in a
        // cache it never frees.
        "leak:libQt6DBus.so\n";
}

__attribute__((used, visibility("default"))) const char* __tsan_default_options() {
    // Tests run a watcher in a forked child of a test program that has threads already.
    return "second_deadlock_stack=1:die_after_fork=0";
}
}
