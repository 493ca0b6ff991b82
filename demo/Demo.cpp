#include "Demo.h"

#include "audio/MixToFile.h"
#include "audio/WaveFile.h"
#include "base/ErrorStream.h"
#include "capture/RenderToFiles.h"
#include "channels/CommandLineChannel.h"
#include "gl/GLFunctions.h"
#include "input/Input.h"

#include <cmath>
#include <cstring>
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

// The name that a path ends in.
std::string fileName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string::size_type length = std::strlen(end);
    return text.size() >= length && lstrcmpiA(text.c_str() + text.size() - length, end) == 0;
}

std::string titleFor(const std::string& path)
{
    return fileName(path) + " - Parvane";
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
                               "  F1                      show and hide what the program knows: time, frame,\n"
                               "                          frame rate, size, failures (with a shader of yours)\n"
                               "  Ctrl+M                  mute and unmute the sound\n";

Demo::Demo(const CommandLine& options)
    : GL3Application("OpenGL 3 - Parvane"),
      shaderReadsKeyboard(false),
      options(options),
      playingOwnShaders(false),
      title(windowTitle),
      shaders(shaderFilesFor(options), options.mediaFolders, title),
      screenshots("Screenshots", "Parvane", title),
      screenshotWanted(false),
      audio(mixer, [](const std::string& line) { writeErrorStream(line + "\n"); },
            options.waveOut ? AudioOutput::Interface::waveOut : AudioOutput::Interface::wasapi),
      muted(options.mute)
{
    // What update() takes for the program never reaches a shader that reads the keyboard.
    keyEvents.reserve(VK_ESCAPE);
    keyEvents.reserve(VK_F12);
    keyEvents.reserve(VK_RETURN, KeyEvents::altModifier);
    keyEvents.reserve(VK_SPACE, KeyEvents::controlModifier);
    keyEvents.reserve(VK_BACK, KeyEvents::controlModifier);
    keyEvents.reserve(VK_F1);
    keyEvents.reserve('M', KeyEvents::controlModifier);
    audio.setMuted(muted);

    acceptDroppedFiles = !options.rendering();
    if (options.playsOwnShaders()) {
        resizableWindow = true;
        startWidth = options.windowWidth;
        startHeight = options.windowHeight;
        playOwnShaders(options.project.empty() ? options.fragmentShader : options.project);
    }
    title.setState("muted", muted);
}

void Demo::playOwnShaders(const std::string& path)
{
    if (!playingOwnShaders && hWnd != nullptr)
        makeResizable();
    playingOwnShaders = true;
    animateInactive = !options.pauseInactive;
    ownTitle = titleFor(path);
    windowTitle = ownTitle.c_str();
    title.setTitle(ownTitle);
    title.setState("paused", programClock().paused());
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
    audio.follow(std::llround(static_cast<double>(clock.time()) * audioSampleRate), !waitsForInput() && !clock.paused());
}

LRESULT Demo::msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time stands still while the window waits (inactive, or minimised), and so does the sound.
    const LRESULT result = GL3Application::msgProc(hwnd, message, wParam, lParam);
    if (message == WM_ACTIVATE || message == WM_SIZE)
        followProgramTime();
    return result;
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
    const ShaderInputValues& values = inputs.nextLiveFrame(windowWidth, windowHeight, averageFrameTime, passes.wantsDate());
    shaders.textures().showVideos(values.time, false);
    shaders.audio().update(heard, values.time, false);
    passes.draw(values);
    keyboardTexture.frameDrawn();

    // The main loop swaps the buffers next: the back buffer still holds this frame.
    if (screenshotWanted) {
        screenshotWanted = false;
        screenshots.take(windowWidth, windowHeight);
    }
    // After the picture and its screenshot: the overlay is never part of either.
    drawStatus();
}

void Demo::drawStatus()
{
    const bool newRate = frameRate.frameShown(GetTickCount());
    if (!playingOwnShaders)
        return;
    ProgramClock& clock = programClock();
    if (newRate)
        title.setRate(clock.time(), frameRate.rate());
    if (!overlay.visible())
        return;
    const StatusOverlay::Status status = {clock.time(), clock.frame(), frameRate.rate(), averageFrameTime,
                                          windowWidth, windowHeight, title.states()};
    overlay.draw(status, windowWidth, windowHeight);
}

void Demo::filesDropped(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const bool project = endsWith(path, ".json");
        if (!project && !endsWith(path, ".frag") && !endsWith(path, ".glsl")) {
            reportMessage("Not opened: \"" + path + "\" is not a project (.json) or a fragment shader (.frag, .glsl).\n");
            continue;
        }
        ShaderFiles files;
        (project ? files.project : files.fragment) = path;
        if (shaders.open(files)) {
            programClock().restart();
            playOwnShaders(path);
            title.refresh(hWnd);
        }
        return;
    }
}

int Demo::mainLoop()
{
    if (!options.rendering())
        return GL3Application::mainLoop();
    const RenderJob job = {options.renderFrames, options.renderWidth, options.renderHeight, options.renderFolder,
                           options.overwrite, errorStreamIsConsole()};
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
    // Frame n shows each video's picture for n steps of the rate, whatever the decoding takes, and
    // hears the sample of program time n x D/N, exactly.
    const FrameRate rate = options.renderRate;
    const auto sampleOf = [&](int n) {
        return (2 * static_cast<std::int64_t>(n) * rate.seconds * audioSampleRate + rate.frames) / (2 * rate.frames);
    };
    return renderToFiles(
        job,
        [&](int n) {
            const double time = static_cast<double>(n) * rate.seconds / rate.frames;
            shaders.textures().showVideos(time, true);
            shaders.audio().update(sampleOf(n), time, true);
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
    overlay.release();
    passes.release();
    sound.release();
    keyboardTexture.release();
    shaders.release();
}

void Demo::update(float)
{
    ProgramClock& clock = inputs.clock();
    clock.step();

    // Each press counts once, however short it was: a key pressed and let go within a slow frame
    // is taken from the key messages.
    if (keyboard.keyPressedWith(VK_RETURN, keyModifier::alt))
        toggleFullScreen();
    // While a shader reads the keyboard, Space and Backspace are its own; with Ctrl, the clock's.
    const unsigned clockModifiers = shaderReadsKeyboard ? keyModifier::control : keyModifier::none;
    if (keyboard.keyPressedWith(VK_SPACE, clockModifiers))
        clock.togglePause();
    if (keyboard.keyPressedWith(VK_BACK, clockModifiers))
        clock.restart();
    if (keyboard.keyPressed(VK_F12))
        screenshotWanted = true;
    if (keyboard.keyPressedWith('M', keyModifier::control)) {
        muted = !muted;
        audio.setMuted(muted);
        title.setState("muted", muted);
    }
    if (playingOwnShaders) {
        title.setState("paused", clock.paused());
        if (keyboard.keyPressed(VK_F1))
            overlay.toggle();
        overlay.setProblem(shaders.problem(), shaders.failing());
    }
    if (keyboard.keyPressed(VK_ESCAPE)) {
        exitCode = 0;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
}
