#pragma once

#include "GL3Application.h"
#include "shaders/GLSLProgram.h"

// The Parvane demonstration: one quad over the whole client area, drawn with the shaders of
// Content\Shaders, so that the fragment shader paints every pixel. Alt+Enter toggles full
// screen; Esc quits.
class Demo : public tovrel::GL3Application {
public:
    Demo();

protected:
    void init(int argc, char** argv) override;
    void render() override;
    void shutdown() override;
    void update(float step) override;

private:
    void loadShaders();
    void compileShader(const char* fileName, GLenum type);
    void createGeometry();

    GLuint vertexArray;
    GLuint vertexBuffer;
    tovrel::GLSLProgram program;
};
