#pragma once

#include <windows.h>

namespace tovrel {

// The process-wide mouse state, fed with every window message and refreshed before every update
// step.
class Mouse {
public:
    static Mouse& instance();

    // Starts listening to raw input for `window`; false when there is no window or registration
    // failed.
    bool attach(HWND window);
    void detach();
    void handleMsg(UINT message, WPARAM wParam, LPARAM lParam);
    void update();

private:
    Mouse() = default;
    ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    HWND window = nullptr;
};

} // namespace tovrel
