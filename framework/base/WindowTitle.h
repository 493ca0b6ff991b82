#pragma once

#include "base/WaitSource.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tovrel {

// The main window's title: the program's own title, then the states that are on (" - paused"),
// then program time and the frame rate when the program gives them (" - 12.3 s - 58 fps"), then a
// status when there is one. A lasting error (a shader reload that failed, or a reloaded program
// that cannot draw as it is written) stays until it is cleared; a notice (a saved screenshot)
// shows for about two seconds. The error takes precedence over the notice.
//
// As a wait source of the main loop it takes the notice away on time also while the window is
// inactive, when no frame refreshes it.
class WindowTitle : public WaitSource {
public:
    // The longest title shown, in bytes of UTF-8; a character is never cut in two.
    static const std::string::size_type maxLength = 200;

    explicit WindowTitle(const char* title);

    // The program's own title from now on.
    void setTitle(const std::string& title);
    // A word that follows the title while `on` ("paused", "muted"); the states show in the order
    // in which each was first set.
    void setState(const char* state, bool on);
    // Program time in seconds and frames per second, shown from the first call on; a program
    // calls it about once a second, so that the title changes no more often.
    void setRate(float programTime, float framesPerSecond);

    // `status` follows the title (" - Parvane.frag(12): ..."); empty clears the error.
    void setError(const std::string& status);
    void showNotice(const std::string& status);
    // While set, " - muted" follows the program's own title, ahead of any status.
    void setMuted(bool muted);

    // Gives the window the title it should show now; the window's text is set only when that
    // changed, so calling this every frame costs a comparison.
    void refresh(HWND window);

    const std::string& error() const { return error_; }
    // The states that are on, as the title shows them ("paused - muted"); empty for none.
    std::string states() const;

    // The window whose title poll refreshes.
    void setWindow(HWND window) { window_ = window; }
    const HANDLE* waitHandles() const override { return nullptr; }
    DWORD waitHandleCount() const override { return 0; }
    // What is left of the notice's time, INFINITE when none is shown.
    DWORD waitTimeout() const override;
    // Refreshes the window's title; never asks for a frame.
    bool poll() override;

private:
    struct State {
        const char* name;
        bool on;
    };

    std::string title_;
    std::vector<State> states_;
    std::string rate_;
    std::string error_;
    HWND window_ = nullptr;
    std::string notice_;
    DWORD noticeStart_ = 0;
    bool noticeShown_ = false;
    bool muted_ = false;
    bool changed_ = true;
};

} // namespace tovrel
