#include "support/TestDesktop.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace {

bool g_machineFonts = false;

// What leads a program to the user's desktop session, or makes Qt draw or behave as that desktop does: the
// display and session bus (a window left open would show on the user's screen; Qt with a display and no
// bus address launches a bus that outlives the test), the session manager and accessibility bus, the
// desktop's platform theme, style, scaling and input method.
constexpr const char* kSessionVariables[] = {
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "WAYLAND_SOCKET",
    "XAUTHORITY",
    "DBUS_SESSION_BUS_ADDRESS",
    "DBUS_STARTER_ADDRESS",
    "DBUS_STARTER_BUS_TYPE",
    "AT_SPI_BUS_ADDRESS",
    "SESSION_MANAGER",
    "DESKTOP_STARTUP_ID",
    "XDG_ACTIVATION_TOKEN",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP",
    "XDG_SESSION_TYPE",
    "DESKTOP_SESSION",
    "KDE_FULL_SESSION",
    "KDE_SESSION_VERSION",
    "GNOME_DESKTOP_SESSION_ID",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_FONT_DPI",
    "QT_IM_MODULE",
    "XMODIFIERS",
    "GTK_IM_MODULE",
};

// The language the tests' claims are written in; the tests of other languages set theirs themselves.
constexpr const char* kLanguageVariables[] = {
    "LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_TIME",      "LC_COLLATE",     "LC_MONETARY",      "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",  "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

bool takeOption(int& argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            for (int j = i; j < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            return true;
        }
    }
    return false;
}

} // namespace

namespace TestDesktop {

void prepare(int& argc, char** argv) {
    for (const char* name : kSessionVariables) {
        qunsetenv(name);
    }
    for (const char* name : kLanguageVariables) {
        qunsetenv(name);
    }
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    // A test that runs itself again at another scale says so by a variable of its own, not the desktop's.
    if (const QByteArray scale = qgetenv("SENTREL_TEST_SCALE_FACTOR"); !scale.isEmpty()) {
        qputenv("QT_SCALE_FACTOR", scale);
    }
    g_machineFonts = takeOption(argc, argv, "--machine-fonts");
    if (!g_machineFonts) {
        // The fontconfig file alone decides which fonts there are.
        qputenv("FONTCONFIG_FILE", SENTREL_TEST_FONTS);
        qunsetenv("FONTCONFIG_PATH");
    }
}

bool machineFonts() {
    return g_machineFonts;
}

} // namespace TestDesktop
