#include "Demo.h"

#include "base/ErrorStream.h"
#include "capture/RenderToFiles.h"
#include "channels/CommandLineChannel.h"
#include "gl/GLFunctions.h"
#include "input/Input.h"

#include <stdexcept>
#include <string>

using namespace tovrel;

namespace {

const char* const vertexShaderFile = "Content\\Shaders\\Parvane.vert";
const char* const fragmentShaderFile = "Content\\Shaders\\Parvane.frag";

// Without paths, the program's own pair; a fragment shader alone or a project goes with the
// built-in vertex shader. A fragment shader reads what --channel0 to --channel3 give.
ShaderFiles shaderFilesFor(const CommandLine& options)
{
    ShaderFiles files;
    if (!options.project.empty()) {
        files.project = options.project;
        return files;
    }
    files.vertex = options.fragmentShader.empty() ? vertexShaderFile : options.vertexShader;
    files.fragment = options.fragmentShader.empty() ? fragmentShaderFile : options.fragmentShader;
    for (int channel = 0; channel < 4; ++channel)
        if (!options.channels[channel].empty())
            files.channels.push_back(commandLineChannel(channel, options.channels[channel]));
    return files;
}

} // namespace

const char* const Demo::keys = "  Esc                     quit\n"
                               "  Alt+Enter               full screen and back\n"
                               "  Space                   pause and resume program time\n"
                               "  Backspace               restart program time\n"
                               "  Ctrl+Space              pause and resume, also while a shader reads the keyboard\n"
                               "  Ctrl+Backspace          restart, also while a shader reads the keyboard\n"
                               "                          (which then has Space and Backspace for itself)\n"
                               "  F12                     save a screenshot in Screenshots\\\n";

Demo::Demo(const CommandLine& options)
    : GL3Application("OpenGL 3 - Parvane"),
      shaderReadsKeyboard(false),
      options(options),
      title(windowTitle),
      shaders(shaderFilesFor(options), options.mediaFolders, title),
      screenshots("Screenshots", "Parvane", title),
      screenshotWanted(false)
{
    // What update() takes for the program never reaches a shader that reads the keyboard.
    keyEvents.reserve(VK_ESCAPE);
    keyEvents.reserve(VK_F12);
    keyEvents.reserve(VK_RETURN, KeyEvents::altModifier);
    keyEvents.reserve(VK_SPACE, KeyEvents::controlModifier);
    keyEvents.reserve(VK_BACK, KeyEvents::controlModifier);
}

void Demo::init(int, char**)
{
    // Nothing is watched while frames are rendered to files.
    const bool watch = !options.rendering();
    // Frames rendered to files see no key pressed.
    std::string error;
    if (!keyboardTexture.create(watch ? &keyEvents : nullptr, error))
        throw std::runtime_error(error);
    passes.setKeyboard(keyboardTexture.channel());
    // The passes follow the programs and textures, at start-up and after every save that loads.
    shaders.onProgramChanged = [this](const ShaderProject& project, PassPrograms& programs) {
        const std::string unset = passes.use(project, programs, shaders.textures(), &shaders.audio());
        shaderReadsKeyboard = passes.readsKeyboard();
        return unset;
    };
    // Frames rendered to files are the same on every run: no recording device.
    shaders.allowMicrophone(!options.rendering());
    shaders.load(hWnd, watch);

    // Answered also while the window is inactive: saved shaders, screenshots written on other
    // threads, and the title's notice running out. The screenshots leave their notices for the
    // title, which comes after them.
    if (watch) {
        title.setWindow(hWnd);
        waitSources.add(shaders);
        waitSources.add(screenshots);
        waitSources.add(title);
        waitSource = &waitSources;
    }
}

void Demo::render()
{
    // The client size changes with full screen: the passes follow it every frame.
    std::string error;
    if (!passes.resize(windowWidth, windowHeight, error))
        throw std::runtime_error(error);
    keyboardTexture.upload();
    const ProgramClock& clock = inputs.clock();
    shaders.audio().update(clock.sampleAt(AudioTrack::rate), clock.seconds(), false);
    passes.draw(inputs.nextLiveFrame(windowWidth, windowHeight, averageFrameTime, passes.wantsDate()));
    keyboardTexture.frameDrawn();

    // The main loop swaps the buffers next: the back buffer still holds this frame.
    if (screenshotWanted) {
        screenshotWanted = false;
        screenshots.take(windowWidth, windowHeight);
    }
}

int Demo::mainLoop()
{
    if (!options.rendering())
        return GL3Application::mainLoop();
    const RenderJob job = {options.renderFrames, options.renderWidth, options.renderHeight, options.renderFolder,
                           options.renderOverwrite, errorStreamIsConsole()};
    inputs.setOffscreenRate(options.renderRate);
    std::string error;
    if (!passes.resize(job.width, job.height, error)) {
        writeErrorStream(error + "\n");
        return 1;
    }
    // Frame n hears the sample of program time n x D/N, exactly.
    const FrameRate rate = options.renderRate;
    const auto sampleOf = [&](int n) {
        return (2 * static_cast<std::int64_t>(n) * rate.seconds * AudioTrack::rate + rate.frames) / (2 * rate.frames);
    };
    return renderToFiles(
        job,
        [&](int n) {
            shaders.audio().update(sampleOf(n), static_cast<double>(n) * rate.seconds / rate.frames, true);
            passes.draw(inputs.nextOffscreenFrame(n, job.width, job.height));
        },
        writeErrorStream);
}

void Demo::shutdown()
{
    // Before run() stops GDI+, which the writing needs.
    screenshots.finish();
    // Without a context (its creation failed) there is nothing to stop using.
    if (wglGetCurrentContext() != nullptr)
        glUseProgram(0);
    passes.release();
    keyboardTexture.release();
    shaders.release();
}

void Demo::update(float)
{
    ProgramClock& clock = inputs.clock();
    clock.step();

    if ((keyboard.keyDown(VK_LMENU) || keyboard.keyDown(VK_RMENU)) && keyboard.keyPressed(VK_RETURN))
        toggleFullScreen();
    const bool clockKeys = !shaderReadsKeyboard || keyboard.keyDown(VK_CONTROL);
    if (clockKeys && keyboard.keyPressed(VK_SPACE))
        clock.togglePause();
    if (clockKeys && keyboard.keyPressed(VK_BACK))
        clock.restart();
    if (keyboard.keyPressed(VK_F12))
        screenshotWanted = true;
    if (keyboard.keyPressed(VK_ESCAPE)) {
        exitCode = 0;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
}
