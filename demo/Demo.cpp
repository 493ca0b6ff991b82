#include "Demo.h"

#include "audio/MixToFile.h"
#include "audio/WaveFile.h"
#include "base/ErrorStream.h"
#include "capture/RenderToFiles.h"
#include "channels/CommandLineChannel.h"
#include "gl/GLFunctions.h"
#include "input/Input.h"

#include <cmath>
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
                               "  F12                     save a screenshot in Screenshots\\\n"
                               "  Ctrl+M                  mute and unmute the sound\n";

Demo::Demo(const CommandLine& options)
    : GL3Application("OpenGL 3 - Parvane"),
      shaderReadsKeyboard(false),
      options(options),
      title(windowTitle),
      shaders(shaderFilesFor(options), options.mediaFolders, title),
      screenshots("Screenshots", "Parvane", title),
      screenshotWanted(false),
      audio(mixer, [](const std::string& line) { writeErrorStream(line + "\n"); }),
      muted(options.mute)
{
    // What update() takes for the program never reaches a shader that reads the keyboard.
    keyEvents.reserve(VK_ESCAPE);
    keyEvents.reserve(VK_F12);
    keyEvents.reserve(VK_RETURN, KeyEvents::altModifier);
    keyEvents.reserve(VK_SPACE, KeyEvents::controlModifier);
    keyEvents.reserve(VK_BACK, KeyEvents::controlModifier);
    keyEvents.reserve('M', KeyEvents::controlModifier);
    title.setMuted(muted);
    audio.setMuted(muted);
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
    mixer.add(sound.source());
    shaders.onProgramChanged = [this, watch](const ShaderProject& project, PassPrograms& programs) {
        const std::string unset = passes.use(project, programs, shaders.textures(), &shaders.audio());
        shaderReadsKeyboard = passes.readsKeyboard();
        // The device is opened for the first project that sounds, and kept.
        sound.use(project, programs, shaders.textures());
        playMusic();
        if (watch && (sound.playing() || !music.empty()))
            audio.start();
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

void Demo::playMusic()
{
    const std::vector<std::shared_ptr<SampleSource>>& tracks = shaders.audio().music();
    if (tracks == music)
        return;
    for (const std::shared_ptr<SampleSource>& track : music)
        mixer.remove(track);
    music = tracks;
    for (const std::shared_ptr<SampleSource>& track : music)
        mixer.add(track);
}

void Demo::followProgramTime()
{
    const ProgramClock& clock = inputs.clock();
    audio.follow(std::llround(static_cast<double>(clock.time()) * audioSampleRate), isActive && !clock.paused());
}

LRESULT Demo::msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time stands still while the window is inactive, and so is the sound.
    if (message == WM_ACTIVATE)
        followProgramTime();
    return GL3Application::msgProc(hwnd, message, wParam, lParam);
}

void Demo::render()
{
    // The sound pass's next rows, in a twenty-fifth of the frame's time, before the frame.
    followProgramTime();
    const std::int64_t heard = std::llround(static_cast<double>(inputs.clock().time()) * audioSampleRate);
    sound.renderAhead(heard, 0.04 * averageFrameTime);

    // The client size changes with full screen: the passes follow it every frame.
    std::string error;
    if (!passes.resize(windowWidth, windowHeight, error))
        throw std::runtime_error(error);
    keyboardTexture.upload();
    shaders.audio().update(heard, inputs.clock().time(), false);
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
    if (!options.soundFile.empty()) {
        const int written = renderSound();
        if (written != 0)
            return written;
    }
    std::string error;
    if (!passes.resize(job.width, job.height, error)) {
        writeErrorStream(error + "\n");
        return 1;
    }
    // Frame n hears the sample of program time n x D/N, exactly.
    const FrameRate rate = options.renderRate;
    const auto sampleOf = [&](int n) {
        return (2 * static_cast<std::int64_t>(n) * rate.seconds * audioSampleRate + rate.frames) / (2 * rate.frames);
    };
    return renderToFiles(
        job,
        [&](int n) {
            shaders.audio().update(sampleOf(n), static_cast<double>(n) * rate.seconds / rate.frames, true);
            passes.draw(inputs.nextOffscreenFrame(n, job.width, job.height));
        },
        writeErrorStream);
}

// The sound of the frames to render, written before the frames so that a reader of the frames
// (ffmpeg on a pipe) finds the file whole when it opens it.
int Demo::renderSound()
{
    const std::int64_t frames = soundFramesOf(options.renderFrames, options.renderRate);
    WaveFile file;
    std::string error;
    if (!file.create(options.soundFile, frames, error)) {
        writeErrorStream(error + "\n");
        return 2;
    }
    if (!sound.playing() && music.empty())
        writeErrorStream("Sound: there is no sound pass; \"" + options.soundFile + "\" holds silence\n");
    // Music as it is decoded: the whole span first, so that every run writes the same file.
    shaders.audio().waitForDecoding(frames);
    if (!sound.renderSpan(frames, error) || !mixToFile(mixer, frames, file, error)) {
        writeErrorStream(error + "\n");
        return 1;
    }
    return 0;
}

void Demo::shutdown()
{
    // Every audio object released, so that the device's stream ends whole.
    audio.stop();
    const std::int64_t missed = mixer.takeMissed();
    if (missed > 0)
        writeErrorStream("Sound: " + std::to_string(missed) +
                         " samples were not made in time and played as silence\n");
    // Before run() stops GDI+, which the writing needs.
    screenshots.finish();
    // Without a context (its creation failed) there is nothing to stop using.
    if (wglGetCurrentContext() != nullptr)
        glUseProgram(0);
    passes.release();
    sound.release();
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
    if (keyboard.keyDown(VK_CONTROL) && keyboard.keyPressed('M')) {
        muted = !muted;
        audio.setMuted(muted);
        title.setMuted(muted);
    }
    if (keyboard.keyPressed(VK_F12))
        screenshotWanted = true;
    if (keyboard.keyPressed(VK_ESCAPE)) {
        exitCode = 0;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
}
