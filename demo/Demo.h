#pragma once

#include "CommandLine.h"
#include "GL3Application.h"
#include "WindowTitle.h"
#include "capture/Screenshots.h"
#include "project/PassChain.h"
#include "shaders/ReloadingProgram.h"
#include "shaders/ShaderInputs.h"

// The Parvane demonstration: one quad over the whole client area, drawn with the shaders of
// Content\Shaders (or those named on the command line, or the passes of a project), so that the
// fragment shader paints every pixel. Alt+Enter toggles full screen; Esc quits; Space pauses program time, Backspace restarts
// it; F12 saves a screenshot. A shader saved while the program runs is drawn from then on. With
// --render, the frames are drawn offscreen into PNG files instead, and no window is shown.
class Demo : public tovrel::GL3Application {
public:
    explicit Demo(const tovrel::CommandLine& options = tovrel::CommandLine());

    // The keys, a line each, for the usage.
    static const char* const keys;

protected:
    void init(int argc, char** argv) override;
    void render() override;
    void shutdown() override;
    void update(float step) override;
    int mainLoop() override;

private:
    const tovrel::CommandLine options;
    tovrel::WindowTitle title;
    tovrel::ReloadingProgram shaders;
    tovrel::PassChain passes;
    tovrel::ShaderInputs inputs;
    tovrel::Screenshots screenshots;
    bool screenshotWanted;
};
