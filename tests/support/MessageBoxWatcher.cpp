#include "MessageBoxWatcher.h"

namespace {

struct Search {
    const char* caption;
    HWND found;
};

BOOL CALLBACK findOwnBox(HWND window, LPARAM parameter)
{
    Search& search = *reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    char title[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (process == GetCurrentProcessId() && lstrcmpA(className, "#32770") == 0 &&
        lstrcmpA(title, search.caption) == 0 && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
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
        Search search = {caption.c_str(), nullptr};
        EnumWindows(&findOwnBox, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            char text[4096] = {};
            // The text of a message box is its static control 0xFFFF.
            GetDlgItemTextA(search.found, 0xFFFF, text, sizeof text);
            if (count == 0)
                firstText = text;
            ++count;
            PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            while (IsWindow(search.found) && GetTickCount() - start < timeLimit)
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
