#pragma once

#include "ShaderBuild.h"
#include "ShaderWatcher.h"
#include "WaitSource.h"
#include "WindowTitle.h"

#include <functional>

namespace tovrel {

// The programs built from shader files (a fragment shader, or a project and its passes' files),
// and built again whenever a file is saved while the program runs. As a wait source of the main
// loop (GL3Application::waitSource), it hears of saves also while the window is inactive, and
// asks for a frame when new programs are in use, so that the saved shader shows while the editor
// keeps the focus.
//
// A save is built only once the files have settled and when their text differs from that of the
// last attempt, good or failed. A build that succeeds replaces the programs; one that fails (the
// driver's errors, a file missing, unreadable, empty, over 4 MiB or holding a NUL byte, a project
// that cannot be read, or a program without the attribute that the geometry needs) keeps the last
// good ones, puts the first error in the window's title and reports the driver's whole log, with
// the lines it names quoted, on the debugger output and the error stream. The next good build
// clears the title. The files watched are those of the last project read.
class ReloadingProgram : public WaitSource {
public:
    // Called with the project and its programs now in use after every build that succeeded after
    // start-up: the place to look up attribute and uniform locations again.
    typedef std::function<void(const ShaderProject& project, PassPrograms& programs)> ProgramChanged;

    // The window's title shows a failure.
    ReloadingProgram(const ShaderFiles& files, WindowTitle& title);

    // Start-up: watches the files' folders when `watch` is set, before the files are first read,
    // then reads and builds them. A failure throws std::runtime_error with the message for the
    // failure box. Needs the rendering context current.
    void load(HWND window, bool watch);
    // Deletes the programs and stops watching; calling it again does nothing.
    void release();

    // What is drawn: the project read at the last good build, and its programs.
    const ShaderProject& project() const { return good.project; }
    PassPrograms& programs() { return current; }

    ProgramChanged onProgramChanged;

    const HANDLE* waitHandles() const override { return watcher.handles(); }
    DWORD waitHandleCount() const override { return watcher.handleCount(); }
    DWORD waitTimeout() const override;
    // Builds the files again once a save has settled; true when new programs are in use.
    bool poll() override;
    // Reports when the first frame drawn with new programs is on the screen.
    void frameShown() override;

private:
    // What was read at the last attempt: the texts, or why they could not be read.
    struct Attempt {
        bool read = false;
        ShaderTexts texts;
        std::string failure;
    };

    bool reload();
    bool build(const ShaderTexts& texts, ShaderBuildFailure& failure, PassPrograms& built);
    void watchFiles(const ShaderTexts& texts);
    void fail(const ShaderBuildFailure& failure);
    void showError(const std::string& status);

    ShaderFiles files;
    WindowTitle& title;
    HWND window = nullptr;
    bool watching = false;
    std::vector<std::string> watched;
    ShaderWatcher watcher;
    PassPrograms current;
    ShaderTexts good;
    Attempt last;
    bool reloadToAnnounce = false;
};

} // namespace tovrel
