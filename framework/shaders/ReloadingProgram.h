#pragma once

#include "ShaderBuild.h"
#include "ShaderWatcher.h"
#include "WaitSource.h"
#include "WindowTitle.h"

#include <functional>
#include <memory>

namespace tovrel {

// A program built from shader files, and built again whenever they are saved while the program
// runs. As a wait source of the main loop (GL3Application::waitSource), it hears of saves also
// while the window is inactive, and asks for a frame when a new program is in use, so that the
// saved shader shows while the editor keeps the focus.
//
// A save is built only once the files have settled and when their text differs from that of the
// last attempt, good or failed. A build that succeeds replaces the program; one that fails (the
// driver's errors, a file missing, unreadable, empty, over 4 MiB or holding a NUL byte) keeps the
// last good program, puts the first error in the window's title and reports the driver's whole
// log, with the lines it names quoted, on the debugger output and the error stream. The next good
// build clears the title.
//
// A program that builds but cannot draw as it is written (it has no input for the geometry's
// positions, or its owner finds fault with it) is used all the same, and each build of it says why
// once, on the debugger output and the error stream, and after a reload in the title as well.
class ReloadingProgram : public WaitSource {
public:
    // Called with the program now in use after every build that succeeded, at start-up too: the
    // place to look up attribute and uniform locations. Returns what keeps the program from
    // drawing as it is written, a line each ("iTime: declared as int, ..."); empty for nothing.
    typedef std::function<std::string(GLSLProgram& program)> ProgramChanged;

    // `requiredAttribute` is the vertex input that the geometry is drawn with; a program without
    // it draws only what its vertex shader places itself (from gl_VertexID). The window's title
    // shows a failure.
    ReloadingProgram(const ShaderFiles& files, const char* requiredAttribute, WindowTitle& title);

    // Start-up: watches the files' folders when `watch` is set, before the files are first read,
    // then reads and builds them and calls onProgramChanged. A failure throws std::runtime_error
    // with the message for the failure box. Needs the rendering context current.
    void load(HWND window, bool watch);
    // Deletes the program and stops watching; calling it again does nothing.
    void release();

    GLSLProgram& program() { return *current; }
    GLuint handle() const { return current->handle(); }

    ProgramChanged onProgramChanged;

    const HANDLE* waitHandles() const override { return watcher.handles(); }
    DWORD waitHandleCount() const override { return watcher.handleCount(); }
    DWORD waitTimeout() const override;
    // Builds the files again once a save has settled; true when a new program is in use.
    bool poll() override;
    // Reports when the first frame drawn with a new program is on the screen.
    void frameShown() override;

private:
    // What was read at the last attempt: the texts, or why they could not be read.
    struct Attempt {
        bool read = false;
        ShaderTexts texts;
        std::string failure;
    };

    bool reload();
    // Reports what keeps the program now in use from drawing as it is written; returns the
    // title's status for it, empty when there is nothing.
    std::string warn();
    void fail(const ShaderBuildFailure& failure, const ShaderTexts& texts);
    void showError(const std::string& status);

    ShaderFiles files;
    const char* requiredAttribute;
    WindowTitle& title;
    HWND window = nullptr;
    ShaderWatcher watcher;
    std::unique_ptr<GLSLProgram> current;
    Attempt last;
    bool reloadToAnnounce = false;
};

} // namespace tovrel
