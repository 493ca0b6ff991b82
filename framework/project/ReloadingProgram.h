#pragma once

#include "base/WaitSource.h"
#include "base/WindowTitle.h"
#include "project/ProjectAudio.h"
#include "project/ProjectTextures.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderWatcher.h"

#include <functional>
#include <memory>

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
// that cannot be read) keeps the last good ones, puts the first error in the window's title and
// reports the driver's whole log, with the lines it names quoted, on the debugger output and the
// error stream. The next good build clears the title. The files watched are those of the last
// project read.
//
// A program that builds but cannot draw as it is written (it has no input for the geometry's
// positions, or its owner finds fault with it) is used all the same, and each build of it says why
// once, on the debugger output and the error stream, and after a reload in the title as well.
//
// The project's texture, cube map and volume inputs are loaded with its programs, and their files
// are watched too: a texture file saved is loaded again, and one that no longer loads keeps the
// last good texture and says why in the title and on the error stream. A build loads the textures
// anew only when the project's texture inputs changed; one whose textures fail keeps the last
// good programs and textures.
class ReloadingProgram : public WaitSource {
public:
    // Called with the project and its programs now in use after every build that succeeded, at
    // start-up too, and after a texture was loaded again: the place to look up attribute and
    // uniform locations and the textures. Returns what keeps a
    // program from drawing as it is written, a line each ("iTime: declared as int, ..."); empty
    // for nothing.
    typedef std::function<std::string(const ShaderProject& project, PassPrograms& programs)> ProgramChanged;

    // The window's title shows a failure. A program whose vertex shader has no input
    // positionAttribute draws only what the shader places itself (from gl_VertexID).
    // Media files are looked for first in `mediaFolders` (TextureSources).
    ReloadingProgram(const ShaderFiles& files, const std::vector<std::string>& mediaFolders, WindowTitle& title);

    // Start-up: watches the files' folders when `watch` is set, before the files are first read,
    // then reads and builds them, loads the textures and calls onProgramChanged. A failure throws
    // std::runtime_error with the message for the failure box. Needs the rendering context
    // current.
    void load(HWND window, bool watch);
    // Plays other files from now on (a file dropped on the window): reads and builds them, loads
    // their textures and watches them, as a save of them would. True when they are in use; false
    // when they failed, which then shows as a failed reload does, while the files, programs and
    // textures in use stay.
    bool open(const ShaderFiles& opened);
    // Deletes the programs and textures and stops watching; calling it again does nothing.
    void release();

    // What is drawn: the project read at the last good build, its programs and its textures.
    const ShaderProject& project() const { return good.project; }
    PassPrograms& programs() { return current; }
    const ProjectTextures& textures() const { return *loaded; }
    // The same, to show its videos a time each frame.
    ProjectTextures& textures() { return *loaded; }
    // Its music, musicstream and mic inputs, loaded with the textures and again when they change.
    ProjectAudio& audio() { return *sounds; }
    // Whether a mic input may open the recording device (not while rendering to files); set
    // before load.
    void allowMicrophone(bool allowed) { microphoneAllowed = allowed; }

    ProgramChanged onProgramChanged;

    // The files played.
    const ShaderFiles& shaderFiles() const { return files; }
    // What the title shows of the programs in use, in full: the failed build's log, the texture
    // that did not load, or the warnings (what the project does not play, what keeps a program from
    // drawing as written); empty when there is nothing.
    const std::string& problem() const { return problem_; }
    // Whether the last build or texture load failed, so that the last good one still draws.
    bool failing() const { return failing_; }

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
        bool texturesFailed = false; // built, but its textures did not load
    };

    // After a save of the files `saved`.
    bool reload(const std::vector<std::string>& saved);
    bool reloadTextures(const std::vector<std::string>& saved);
    TextureSources sourcesOf(const ShaderProject& project) const;
    void failTextures(const std::string& error);
    void watchFiles(const ShaderTexts& texts);
    // Reports what keeps the programs now in use from drawing as they are written; returns the
    // title's status for it, empty when there is nothing.
    std::string warn();
    void fail(const ShaderBuildFailure& failure);
    void showError(const std::string& status);

    ShaderFiles files;
    std::vector<std::string> mediaFolders;
    WindowTitle& title;
    HWND window = nullptr;
    bool watching = false;
    std::vector<std::string> watched;
    ShaderWatcher watcher;
    PassPrograms current;
    ShaderTexts good;
    std::unique_ptr<ProjectTextures> loaded; // good's
    std::unique_ptr<ProjectAudio> sounds;    // good's
    bool microphoneAllowed = true;
    Attempt last;
    // Where the last attempt's texture that failed may be read from (Attempt::texturesFailed).
    std::vector<std::string> failedTextureFiles;
    bool textureFailureShown = false;
    // The warnings of the programs in use, a line each.
    std::string warningText;
    std::string problem_;
    bool failing_ = false;
    // What the next frame shown reports as reloaded; empty for nothing.
    std::string toAnnounce;
};

} // namespace tovrel
