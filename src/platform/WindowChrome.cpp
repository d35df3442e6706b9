#include "platform/WindowChrome.h"

#include "platform/Services.h"
#include "platform/linux/X11WindowChrome.h"

namespace platform::Services {

// Used from the main thread only, as windows are.
WindowChrome& windowChrome() {
    return get<WindowChrome>([] { return std::make_unique<X11WindowChrome>(); });
}

void setWindowChrome(std::unique_ptr<WindowChrome> chrome) {
    install<WindowChrome>(std::move(chrome));
}

} // namespace platform::Services
