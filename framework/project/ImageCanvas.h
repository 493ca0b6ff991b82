#pragma once

#include "gl/FullScreenQuad.h"
#include "shaders/GLSLProgram.h"

#include <string>

namespace tovrel {

// The picture that Image draws into when a pixel it discards must keep the colour of the frame
// before, as on the web playgrounds, whose canvas keeps its content between frames: a
// single-sampled GL_RGBA8 texture of the drawn area's size that nothing clears but frame 0 (and
// a new size, as a canvas is cleared when it is resized), copied texel for texel onto whatever
// framebuffer shows the frame (a multisampled window's, whose samples all take the texel, or an
// offscreen one). Needs the rendering context current; released explicitly, never by the
// destructor.
class ImageCanvas {
public:
    // Makes the texture of `width` x `height`, cleared to 0, unless it is of that size already,
    // and the copying program on first use. False with a message when the driver refuses them.
    bool resize(int width, int height, std::string& error);
    // Deletes the texture, its framebuffer and the program; calling it again does nothing.
    void release();

    bool made() const { return texture != 0; }
    // Every texel (0, 0, 0, 0).
    void clear();
    // Binds the canvas for drawing and sets the viewport to all of it.
    void bindForDrawing() const;
    // Draws the canvas with `quad` over all of framebuffer `target`, of the canvas's size.
    void copyTo(GLuint target, const FullScreenQuad& quad) const;

private:
    bool makeProgram(std::string& error);
    void deleteTexture();

    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLSLProgram copying;
    int width = 0;
    int height = 0;
};

} // namespace tovrel
