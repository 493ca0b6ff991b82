#include "Demo.h"

#include "gl/GLFunctions.h"
#include "input/Keyboard.h"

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

} // namespace

Demo::Demo()
    : GL3Application("OpenGL 3 - Parvane"),
      vertexArray(0),
      vertexBuffer(0)
{
}

void Demo::init(int, char**)
{
    loadShaders();
    createGeometry();
}

void Demo::render()
{
    // The client size changes with full screen: the viewport follows it every frame.
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glUseProgram(program.handle());
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Demo::shutdown()
{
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
    program.release();
}

void Demo::update(float)
{
    const Keyboard& keys = Keyboard::instance();
    if ((keys.keyDown(VK_LMENU) || keys.keyDown(VK_RMENU)) && keys.keyPressed(VK_RETURN))
        toggleFullScreen();
    if (keys.keyPressed(VK_ESCAPE)) {
        exitCode = 0;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
}

void Demo::loadShaders()
{
    compileShader(vertexShaderFile, GL_VERTEX_SHADER);
    compileShader(fragmentShaderFile, GL_FRAGMENT_SHADER);
    if (!program.link())
        throw std::runtime_error(program.errorText());
}

void Demo::compileShader(const char* fileName, GLenum type)
{
    // Messages only ever go in front of the text, so a failure that added one made it longer.
    const std::string::size_type knownErrors = program.errorText().size();
    if (program.compileFile(fileName, type))
        return;
    if (program.errorText().size() != knownErrors)
        throw std::runtime_error(program.errorText());

    // No message: the file could not be read (or the driver took no shader or no source from
    // it). Name the file, so that the box says what went wrong, in front of any older messages.
    std::string message = std::string("Cannot load shader file \"") + fileName + "\".";
    if (!program.errorText().empty())
        message += "\n\n" + program.errorText();
    throw std::runtime_error(message);
}

void Demo::createGeometry()
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);

    // An inactive attribute gives -1, which OpenGL rejects without effect.
    glVertexAttribPointer(static_cast<GLuint>(program.attribLocation(positionAttribute)), 2, GL_FLOAT, GL_FALSE, 0,
                          nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(program.attribLocation(positionAttribute)));

    // The vertex array keeps the layout; the buffer stays bound to GL_ARRAY_BUFFER.
    glBindVertexArray(0);
}
