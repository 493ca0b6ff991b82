/*
 * Keeps the parts of the title separately and joins them only when one has changed. The setters
 * store a part and raise changed_, and refresh lowers it and sends the joined text to the window.
 * While a notice shows, waitTimeout gives its remaining time, and poll then runs refresh to remove
 * it.
 */
#include "base/WindowTitle.h"

#include "base/WideText.h"

#include <cstdio>
#include <cstring>

namespace tovrel {

namespace {

const DWORD noticeMilliseconds = 2000;

} // namespace

WindowTitle::WindowTitle(const char* title)
    : title_(title)
{
}

void WindowTitle::setTitle(const std::string& title)
{
    if (title == title_)
        return;
    title_ = title;
    changed_ = true;
}

void WindowTitle::setState(const char* state, bool on)
{
    for (State& known : states_) {
        if (std::strcmp(known.name, state) == 0) {
            changed_ = changed_ || known.on != on;
            known.on = on;
            return;
        }
    }
    // Only the pointer is kept, so the name must outlive this object. A state first set while off
    // changes no text but takes its place in the order.
    states_.push_back({state, on});
    changed_ = changed_ || on;
}

std::string WindowTitle::states() const
{
    std::string on;
    for (const State& state : states_)
        if (state.on)
            on += (on.empty() ? "" : " - ") + std::string(state.name);
    return on;
}

void WindowTitle::setRate(float programTime, float framesPerSecond)
{
    char text[64];
    std::snprintf(text, sizeof text, " - %.1f s - %.0f fps", programTime, framesPerSecond);
    // Compared as rounded text: 12.31 s and 12.34 s both read "12.3 s" and cause no update.
    if (rate_ == text)
        return;
    rate_ = text;
    changed_ = true;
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
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, which leaves 1488.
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
    // Expiry comes before the window check, so that waitTimeout stops answering 0 even while there
    // is no window.
    if (noticeShown_ && GetTickCount() - noticeStart_ >= noticeMilliseconds) {
        noticeShown_ = false;
        changed_ = true;
    }
    if (!changed_ || window == nullptr)
        return;
    changed_ = false;

    std::string text = title_;
    const std::string on = states();
    if (!on.empty())
        text += " - " + on;
    text += rate_;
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
