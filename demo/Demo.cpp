#include "Demo.h"

#include "ErrorStream.h"
#include "capture/RenderToFiles.h"
#include "gl/GLFunctions.h"
#include "input/Input.h"

#include <stdexcept>
#include <string>

using namespace tovrel;

namespace {

const char* const vertexShaderFile = "Content\\Shaders\\Parvane.vert";
const char* const fragmentShaderFile = "Content\\Shaders\\Parvane.frag";
const char* const positionAttribute = "PositionNDC";

// The corners of normalized device coordinates as a triangle strip of two counter-clockwise
// triangles: top left, bottom left, top right, bottom right.
const GLfloat quadVertices[8] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};

// Without paths, the program's own pair; a fragment shader alone goes with the built-in vertex
// shader.
ShaderFiles shaderFilesFor(const CommandLine& options)
{
    if (options.fragmentShader.empty())
        return {vertexShaderFile, fragmentShaderFile};
    return {options.vertexShader, options.fragmentShader};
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
      vertexArray(0),
      vertexBuffer(0),
      options(options),
      title(windowTitle),
      shaders(shaderFilesFor(options), positionAttribute, title),
      screenshots("Screenshots", "Parvane"),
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
    shaders.load(hWnd, watch);
    inputs.locate(shaders.handle());
    createGeometry();

    // A shader saved later is built again: the quad and the inputs follow the new program.
    shaders.onProgramChanged = [this](GLSLProgram& program) {
        inputs.locate(program.handle());
        usePosition(program);
    };
    if (watch)
        waitSource = &shaders;
}

void Demo::render()
{
    // The client size changes with full screen: the viewport follows it every frame.
    glViewport(0, 0, windowWidth, windowHeight);
    drawQuad([this] { inputs.applyLive(windowWidth, windowHeight, averageFrameTime); });

    // The main loop swaps the buffers next: the back buffer still holds this frame.
    if (screenshotWanted) {
        screenshotWanted = false;
        screenshots.take(windowWidth, windowHeight);
    }
    screenshots.report(title);
    title.refresh(hWnd);
}

int Demo::mainLoop()
{
    if (!options.rendering())
        return GL3Application::mainLoop();
    const RenderJob job = {options.renderFrames, options.renderWidth, options.renderHeight, options.renderFolder};
    return renderToFiles(
        job, [&](int n) { drawQuad([&] { inputs.applyOffscreen(n, job.width, job.height); }); }, writeErrorStream);
}

template <typename SetInputs>
void Demo::drawQuad(SetInputs setInputs)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glUseProgram(shaders.handle());
    setInputs();
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Demo::shutdown()
{
    // Before run() stops GDI+, which the writing needs.
    screenshots.finish();
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        vertexArray = 0;
    }
    if (vertexBuffer != 0) {
        glDeleteBuffers(1, &vertexBuffer);
        vertexBuffer = 0;
    }
    // Without a context (its creation failed) there is nothing to stop using.
    if (wglGetCurrentContext() != nullptr)
        glUseProgram(0);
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

void Demo::createGeometry()
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
    usePosition(shaders.program());
}

void Demo::usePosition(GLSLProgram& program)
{
    // A reloaded program may take the position at another location; the one it had before
    // stays enabled, fed from the same four vertices, and unused.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    // An inactive attribute gives -1, which OpenGL rejects without effect.
    glVertexAttribPointer(static_cast<GLuint>(program.attribLocation(positionAttribute)), 2, GL_FLOAT, GL_FALSE, 0,
                          nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(program.attribLocation(positionAttribute)));

    // The vertex array keeps the layout; the buffer stays bound to GL_ARRAY_BUFFER.
    glBindVertexArray(0);
}
