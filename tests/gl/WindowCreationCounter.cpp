#include "WindowCreationCounter.h"

namespace {

// The counter of this thread; the hook procedure has no parameter to carry it.
WindowCreationCounter* activeCounter = nullptr;

} // namespace

WindowCreationCounter::WindowCreationCounter(const char* name)
    : className(name), created(0), handle(SetWindowsHookExA(WH_CBT, &WindowCreationCounter::hook, nullptr,
                                                           GetCurrentThreadId()))
{
    activeCounter = this;
}

WindowCreationCounter::~WindowCreationCounter()
{
    UnhookWindowsHookEx(handle);
    activeCounter = nullptr;
}

LRESULT CALLBACK WindowCreationCounter::hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && activeCounter != nullptr) {
        const char* name = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass;
        // A class given by its atom has no name here.
        if (HIWORD(reinterpret_cast<UINT_PTR>(name)) != 0 && activeCounter->className == name)
            ++activeCounter->created;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
