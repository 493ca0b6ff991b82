// The watcher beside a thread that has a window and pumps no messages for a while, as a test's
// thread does after a failed start that leaves its window behind.

#include "MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(MessageBoxWatcher, EndsWithoutWaitingOnAThreadThatPumpsNoMessages)
{
    const HWND window = CreateWindowExA(0, "STATIC", "left behind", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<MessageBoxWatcher> watcher(new MessageBoxWatcher("GL3Application Unhandled Exception"));
    // Several of the watcher's looks go by while this thread pumps nothing.
    Sleep(200);

    const HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread ending([&] {
        watcher.reset();
        SetEvent(ended);
    });
    const bool endedAlone = WaitForSingleObject(ended, 5000) == WAIT_OBJECT_0;
    // A watcher that waits for this thread is let go by pumping, so that the test ends either way.
    while (MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    ending.join();
    CloseHandle(ended);
    DestroyWindow(window);
    EXPECT_TRUE(endedAlone) << "the watcher waited for this thread to answer a message";
}
