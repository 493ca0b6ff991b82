#pragma once

#include "gl/GLFunctions.h"

namespace tovrel {

// Two triangles over all of normalized device coordinates, their corners fed to the vertex input
// at `location` of whichever program draws them. Needs the rendering context current; released
// explicitly.
class FullScreenQuad {
public:
    void create(GLuint location);
    // Draws with the program in use.
    void draw() const;
    void release();

private:
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
};

} // namespace tovrel
