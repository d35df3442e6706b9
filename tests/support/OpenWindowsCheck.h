#pragma once

#include <gtest/gtest.h>

// Fails a test that ends with a window of the program still on screen, naming the window, and closes it,
// so that the next test in the same program starts with nothing on screen: a message box left over would
// otherwise be counted, or answered, by a later test.
class OpenWindowsCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
};
