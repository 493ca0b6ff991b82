#include "MessageBoxWatcher.h"

namespace {

// This process's visible box with the caption. FindWindowEx compares the system's own copy of
// each window's text; GetWindowText would send WM_GETTEXT to the thread that owns a window of
// this process, and wait for as long as that thread pumps no messages, such as the test's thread
// after a failed start that leaves its window, while it waits for this watcher to end.
HWND findOwnBox(const char* caption)
{
    HWND box = nullptr;
    while ((box = FindWindowExA(nullptr, box, "#32770", caption)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(box))
            return box;
    }
    return nullptr;
}

} // namespace

MessageBoxWatcher::MessageBoxWatcher(const char* boxCaption, DWORD timeLimitMilliseconds)
    : caption(boxCaption), timeLimit(timeLimitMilliseconds), thread(&MessageBoxWatcher::watch, this)
{
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    stopping = true;
    thread.join();
}

void MessageBoxWatcher::watch()
{
    const DWORD start = GetTickCount();
    while (!stopping && GetTickCount() - start < timeLimit) {
        const HWND box = findOwnBox(caption.c_str());
        if (box != nullptr) {
            char text[4096] = {};
            // The text of a message box is its static control 0xFFFF. Asking it is safe: a box
            // that is shown has its thread in the box's own message loop.
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            if (count == 0)
                firstText = text;
            ++count;
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            while (IsWindow(box) && GetTickCount() - start < timeLimit)
                Sleep(10);
        }
        Sleep(20);
    }
}

bool MessageBoxWatcher::boxSeen()
{
    return count > 0;
}

std::string MessageBoxWatcher::text()
{
    return count > 0 ? firstText : std::string();
}

int MessageBoxWatcher::boxCount()
{
    return count;
}
