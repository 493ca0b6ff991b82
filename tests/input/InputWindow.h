#pragma once

#include "GL3Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// The framework's own window, made and driven by a test: its window procedure feeds every message
// to the mouse and attaches the mouse when the window becomes active, as in a program, while the
// test pumps the messages and runs the mouse's refresh itself.
class InputWindow : public tovrel::GL3Application {
public:
    InputWindow();
    ~InputWindow() override;

    // Creates the window, shows it and waits until it is the active foreground window.
    ::testing::AssertionResult open();
    // Dispatches this thread's messages until `done` holds; after the time limit the failure says
    // what did not happen.
    ::testing::AssertionResult pumpUntil(const std::function<bool()>& done, const std::string& what,
                                         DWORD timeLimitMilliseconds = 5000);
    // Dispatches the messages that are waiting.
    void pump();

    // How many messages of this kind have reached the window.
    int received(UINT message) const;
    HWND handle() const { return hWnd; }
    // The middle of the client area, in client and in screen coordinates.
    POINT clientCentre() const;
    POINT clientCentreOnScreen() const;

protected:
    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::map<UINT, int> counts;
};
