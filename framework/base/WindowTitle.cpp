#include "base/WindowTitle.h"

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

void WindowTitle::setMuted(bool muted)
{
    if (muted == muted_)
        return;
    muted_ = muted;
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
    if (muted_)
        text += " - muted";
    if (!error_.empty())
        text += error_;
    else if (noticeShown_)
        text += notice_;
    if (text.size() > maxLength)
        text.resize(maxLength);
    SetWindowTextA(window, text.c_str());
}

} // namespace tovrel
