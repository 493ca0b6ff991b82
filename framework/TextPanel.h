#pragma once

#include "shaders/GLSLProgram.h"

#include <string>
#include <vector>

namespace tovrel {

// Lines of text on a dark, half-transparent panel in the top left corner of whatever framebuffer
// is bound, drawn over what is there, in the small vector font of stb_easy_font at twice its size.
// Needs the rendering context current for everything but setText; released explicitly.
class TextPanel {
public:
    // Builds the program for the shading language `glslVersion` (130 and on); false with the
    // driver's log in `error`.
    bool create(int glslVersion, std::string& error);
    void release();

    // The lines to show, '\n' between them. The geometry is made again only when they changed.
    void setText(const std::string& text);
    // Draws the panel over a drawable of `width` x `height` pixels; the blending state and the
    // program in use are left as they were found (blending off, no program).
    void draw(int width, int height);

private:
    void build();

    GLSLProgram program;
    GLint toClipLocation = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::string text_;
    bool built = false;
    // The font's quads, the panel's first: four vertices each, as stb_easy_font lays them out.
    std::vector<char> vertices;
    int quadCount = 0;
    int indexCapacity = 0;
};

} // namespace tovrel
