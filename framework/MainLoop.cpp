#include "GL3Application.h"

#include "FrameTimer.h"
#include "base/FixedStep.h"
#include "input/Input.h"

namespace tovrel {

namespace {

// The inactive window's wait when there is a wait source: a message, a signalled handle or the
// source's timeout ends it. True when the source, polled after a handle or the timeout, asks for
// a frame. A message is left for the next pass to dispatch.
bool waitForMessageOrSource(WaitSource& source)
{
    const DWORD count = source.waitHandleCount();
    const DWORD woken = MsgWaitForMultipleObjects(count, source.waitHandles(), FALSE, source.waitTimeout(), QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0 + count)
        return false;
    return source.poll();
}

} // namespace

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

        // An inactive program uses no processor time and its clock stands still, unless it animates
        // while inactive and is not minimised. A wait source changes this wait: it also ends for
        // the source's handles and timeout (a shader saved in an editor that has the focus), and
        // one frame is drawn when the source has something to show. Still no time is measured and
        // nothing is updated.
        if (waitsForInput()) {
            if (waitSource == nullptr) {
                WaitMessage();
            } else if (waitForMessageOrSource(*waitSource)) {
                render();
                SwapBuffers(hDC);
                waitSource->frameShown();
            }
            continue;
        }

        averageFrameTime = frameTime();
        float accumulated = accumulateFrameTime(accumulatedTime, averageFrameTime);
        bool stepped = false;
        while (takeUpdateStep(accumulated)) {
            mouse.update();
            keyboard.update();
            update(updateStep);
            stepped = true;
        }
        accumulatedTime = accumulated;

        // The source is polled at the pace of the update steps, not of the frames: what it
        // watches costs nothing in a frame of its own.
        const bool toShow = stepped && waitSource != nullptr && waitSource->poll();

        render();
        SwapBuffers(hDC);
        if (toShow)
            waitSource->frameShown();
    }
}

} // namespace tovrel
