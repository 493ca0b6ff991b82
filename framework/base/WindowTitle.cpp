#include "base/WindowTitle.h"

#include "base/WideText.h"

namespace tovrel {

namespace {

const DWORD noticeMilliseconds = 2000;

} // namespace

WindowTitle::WindowTitle(const char* title)
    : title_(title)
{
}

void WindowTitle::setError(const std::string& status)
{
    if (status == error_)
        return;
    error_ = status;
    changed_ = true;
}

void WindowTitle::showNotice(const std::string& status)
{
    notice_ = status;
    noticeStart_ = GetTickCount();
    noticeShown_ = true;
    changed_ = true;
}

DWORD WindowTitle::waitTimeout() const
{
    if (!noticeShown_)
        return INFINITE;
    const DWORD shown = GetTickCount() - noticeStart_;
    return shown >= noticeMilliseconds ? 0 : noticeMilliseconds - shown;
}

bool WindowTitle::poll()
{
    refresh(window_);
    return false;
}

void WindowTitle::refresh(HWND window)
{
    if (noticeShown_ && GetTickCount() - noticeStart_ >= noticeMilliseconds) {
        noticeShown_ = false;
        changed_ = true;
    }
    if (!changed_ || window == nullptr)
        return;
    changed_ = false;

    std::string text = title_;
    if (!error_.empty())
        text += error_;
    else if (noticeShown_)
        text += notice_;
    text.resize(utf8PrefixLength(text, maxLength));
    // The window may be an ANSI window, whose procedure would take the text in the user's code
    // page: the default procedure's wide form keeps every character of a file name.
    const std::wstring wide = wideText(text);
    DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

} // namespace tovrel
