#include "Demo.h"

#include "base/ErrorStream.h"
#include "capture/RenderToFiles.h"
#include "channels/CommandLineChannel.h"
#include "input/Input.h"

#include <cstring>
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
      player(shaders, options.waveOut ? AudioOutput::Interface::waveOut : AudioOutput::Interface::wasapi,
             options.mute),
      screenshots("Screenshots", "Parvane", title),
      screenshotWanted(false)
{
    // What update() takes for the program never reaches a shader that reads the keyboard.
    keyEvents.reserve(VK_ESCAPE);
    keyEvents.reserve(VK_F12);
    keyEvents.reserve(VK_RETURN, KeyEvents::altModifier);
    keyEvents.reserve(VK_SPACE, KeyEvents::controlModifier);
    keyEvents.reserve(VK_BACK, KeyEvents::controlModifier);
    keyEvents.reserve(VK_F1);
    keyEvents.reserve('M', KeyEvents::controlModifier);

    acceptDroppedFiles = !options.rendering();
    if (options.playsOwnShaders()) {
        resizableWindow = true;
        startWidth = options.windowWidth;
        startHeight = options.windowHeight;
        playOwnShaders(options.project.empty() ? options.fragmentShader : options.project);
    }
    title.setState("muted", player.muted());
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
    // The player follows the programs and textures, at start-up and after every save that loads.
    shaders.onProgramChanged = [this](const ShaderProject& project, PassPrograms& programs) {
        const std::string unset = player.use(project, programs);
        shaderReadsKeyboard = player.readsKeyboard();
        return unset;
    };
    player.load(hWnd, watch);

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

LRESULT Demo::msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time stands still while the window waits (inactive, or minimised), and so does the sound.
    const LRESULT result = GL3Application::msgProc(hwnd, message, wParam, lParam);
    if (message == WM_ACTIVATE || message == WM_SIZE)
        player.follow(!waitsForInput(), accumulatedTime);
    return result;
}

void Demo::render()
{
    player.drawFrame(windowWidth, windowHeight, averageFrameTime, accumulatedTime, !waitsForInput());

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
    return player.renderFrames(job, options.renderRate, options.soundFile);
}

void Demo::shutdown()
{
    // The sound first, so that the device's stream ends whole.
    player.release();
    // Before run() stops GDI+, which the writing needs.
    screenshots.finish();
    overlay.release();
    shaders.release();
}

void Demo::update(float)
{
    ProgramClock& clock = programClock();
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
        player.setMuted(!player.muted());
        title.setState("muted", player.muted());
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
