#include "gl/FullScreenQuad.h"

namespace tovrel {

namespace {

// The corners of normalized device coordinates as a triangle strip of two counter-clockwise
// triangles: top left, bottom left, top right, bottom right.
const GLfloat quadVertices[8] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};

} // namespace

void FullScreenQuad::create(GLuint location)
{
    if (vertexArray != 0)
        return;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
    // The vertex array keeps the layout; the buffer stays bound to GL_ARRAY_BUFFER.
    glBindVertexArray(0);
}

void FullScreenQuad::draw() const
{
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

void FullScreenQuad::release()
{
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        vertexArray = 0;
    }
    if (vertexBuffer != 0) {
        glDeleteBuffers(1, &vertexBuffer);
        vertexBuffer = 0;
    }
}

} // namespace tovrel
