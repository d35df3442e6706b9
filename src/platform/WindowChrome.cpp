#include "platform/WindowChrome.h"

#include "platform/linux/X11WindowChrome.h"

namespace platform {
namespace {

std::unique_ptr<WindowChrome>& installed() {
    static std::unique_ptr<WindowChrome> chrome;
    return chrome;
}

} // namespace

namespace Services {

// Used from the main thread only, as windows are.
WindowChrome& windowChrome() {
    std::unique_ptr<WindowChrome>& chrome = installed();
    if (!chrome) {
        chrome = std::make_unique<X11WindowChrome>();
    }
    return *chrome;
}

void setWindowChrome(std::unique_ptr<WindowChrome> chrome) {
    installed() = std::move(chrome);
}

} // namespace Services
} // namespace platform
