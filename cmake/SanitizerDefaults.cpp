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

// Leaks of third-party code that Sentrel cannot free. The libraries are built without frame pointers, so a
// leak's stack ends soon after it enters one of them, often in its very first frame: only the module or the
// allocating function is left to match. A pattern matches any frame of a stack, so each names code that never
// calls back into Sentrel's, and a leak allocated by Sentrel's own code (whose frames come first) is always
// reported (tests/platform/leak_probe.cpp shows it).
__attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return
        // Qt Multimedia's list of cameras starts GStreamer with every device provider the machine has, each
        // from a plug-in of its own; several keep what they allocate at their start for the life of the
        // program (the Vulkan one an error it never frees).
        "leak:libgst\n"
        "leak:/gstreamer-1.0/\n"
        // The libraries of those device providers: PulseAudio, ALSA, PipeWire (and its plug-ins), Vulkan (and
        // its drivers), udev and USB never free the contexts the providers open.
        "leak:libpulse\n"
        "leak:libasound.so\n"
        "leak:libpipewire-\n"
        "leak:/spa-0.2/\n"
        "leak:libvulkan\n"
        "leak:libudev.so\n"
        "leak:libgudev-\n"
        "leak:libusb-\n"
        // What GLib's allocator, and libc's printf for GLib's g_vasprintf, hand out: GLib's and GObject's
        // start-up tables and the plug-ins' strings. Sentrel calls neither (Qt formats its own strings).
        "leak:g_malloc\n"
        "leak:g_realloc\n"
        "leak:g_try_malloc\n"
        "leak:g_try_realloc\n"
        "leak:__vasprintf_internal\n"
        // Qt D-Bus keeps the meta-objects it builds for remote interfaces (as the tray icon's watcher) in a
        // cache it never frees.
        "leak:libQt6DBus.so\n";
}

__attribute__((used, visibility("default"))) const char* __tsan_default_options() {
    // Tests run a watcher in a forked child of a test program that has threads already.
    return "second_deadlock_stack=1:die_after_fork=0";
}
}
