#include "GL3Application.h"

#include "FixedStep.h"
#include "FrameTimer.h"
#include "input/Input.h"

namespace tovrel {

int GL3Application::mainLoop()
{
    // The last window call of the switch already shows the window.
    if (startFullScreen && !isFullScreen)
        toggleFullScreen();

    MSG message = {};
    // Not the program's show command: the window is shown the same way however it was started.
    // Showing activates it, and the WM_ACTIVATE that this sends sets isActive.
    ShowWindow(hWnd, SW_SHOWDEFAULT);
    UpdateWindow(hWnd);

    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }

        // An inactive program uses no processor time and its clock stands still.
        if (!isActive) {
            WaitMessage();
            continue;
        }

        averageFrameTime = frameTime();
        float accumulated = accumulateFrameTime(accumulatedTime, averageFrameTime);
        while (takeUpdateStep(accumulated)) {
            mouse.update();
            keyboard.update();
            update(updateStep);
        }
        accumulatedTime = accumulated;

        render();
        SwapBuffers(hDC);
    }
}

} // namespace tovrel
