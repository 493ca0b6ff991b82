#pragma once

#include "CommandLine.h"
#include "GL3Application.h"
#include "StatusOverlay.h"
#include "base/FrameRateMeter.h"
#include "base/WaitSourceList.h"
#include "base/WindowTitle.h"
#include "capture/Screenshots.h"
#include "project/ProjectPlayer.h"
#include "project/ReloadingProgram.h"

// The Parvane demonstration: one quad over the whole client area, drawn with the shaders of
// Content\Shaders (or those named on the command line, or the passes of a project), so that the
// fragment shader paints every pixel. Alt+Enter toggles full screen; Esc quits; Space pauses
// program time, Backspace restarts it (Ctrl+Space and Ctrl+Backspace, too, and only these while a
// shader reads the keyboard); F12 saves a screenshot; Ctrl+M mutes the sound. A shader saved
// while the program runs is drawn from then on. A project's sound pass plays through the audio
// device. With --render, the frames are drawn offscreen into PNG files (or as raw frames on
// standard output) instead, and no window is shown; --sound writes their sound beside them.
//
// A shader or project of the user's (on the command line, or a file dropped on the window) plays
// in a window titled after its file, with the program's state, program time and the frame rate;
// the window may be resized and maximised, goes on drawing while another window has the focus
// (unless --pause-inactive), and F1 shows what the program knows over the picture.
class Demo : public tovrel::GL3Application {
public:
    explicit Demo(const tovrel::CommandLine& options = tovrel::CommandLine());

    // The keys, a line each, for the usage.
    static const char* const keys;

    // Set while a pass of the project reads the keyboard: Space and Backspace are the shader's
    // then, and only Ctrl+Space and Ctrl+Backspace pause and restart program time.
    bool shaderReadsKeyboard;

protected:
    void init(int argc, char** argv) override;
    void render() override;
    void shutdown() override;
    void update(float step) override;
    int mainLoop() override;
    void filesDropped(const std::vector<std::string>& paths) override;
    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The program time that the clock keys pause and restart.
    tovrel::ProgramClock& programClock() { return player.clock(); }

private:
    // From the start on, or from the first file dropped: the window as the user's shaders have it.
    void playOwnShaders(const std::string& name);
    void drawStatus();

    const tovrel::CommandLine options;
    bool playingOwnShaders;
    std::string ownTitle;
    tovrel::WindowTitle title;
    tovrel::ReloadingProgram shaders;
    tovrel::ProjectPlayer player;
    tovrel::Screenshots screenshots;
    bool screenshotWanted;
    tovrel::WaitSourceList waitSources;
    tovrel::StatusOverlay overlay;
    tovrel::FrameRateMeter frameRate;
};
