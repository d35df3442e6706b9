#include "platform/linux/X11WindowChrome.h"

#include <gtest/gtest.h>

using platform::X11WindowChrome;

// Without a display; x11_window_chrome_display_test.cpp tests it on one.
TEST(X11WindowChrome, DoesNothingWithoutAnX11Display) {
    X11WindowChrome chrome; // the tests run offscreen
    chrome.keepAboveOnAllDesktops(1234);
    EXPECT_FALSE(chrome.bringToFront(4242));
    EXPECT_TRUE(chrome.compositing(1234)); // nothing to ask, nothing to work around
}
