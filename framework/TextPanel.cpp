/*
 * Draws a block of text on a dark translucent panel, using quads that stb_easy_font generates on
 * the CPU. Creation compiles the program and sets up a vertex array with its two buffers; setting
 * the text only stores it and marks the geometry stale. The next draw rebuilds and uploads the
 * vertices if needed, then issues a single indexed call for panel and text together. Creating,
 * drawing and releasing need the rendering context current, while setting the text touches no GL
 * state.
 */
#include "TextPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#elif defined(_MSC_VER)
#pragma warning(push, 0)
#endif
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif

namespace tovrel {

namespace {

// stb_easy_font's units are pixels at scale 1: glyphs 7 high, lines 12 apart.
const float scale = 2.0f;
// In font units, so 8 pixels at scale 2.
const float margin = 4.0f;
// What stb_easy_font writes for each vertex: x, y, z and four bytes of colour.
const int vertexSize = 16;
const int quadSize = 4 * vertexSize;
// The font needs no more than this for a character, by its own documentation.
const int bytesPerCharacter = 270;

// Font coordinates run down from the top left, so y is flipped on the way to clip space.
const char* const vertexShader = R"(
in vec2 position;
in vec4 colour;
uniform vec2 toClip;
out vec4 tint;
void main()
{
    gl_Position = vec4(position.x * toClip.x - 1.0, 1.0 - position.y * toClip.y, 0.0, 1.0);
    tint = colour;
}
)";

const char* const fragmentShader = R"(
in vec4 tint;
out vec4 shown;
void main()
{
    shown = tint;
}
)";

// Colour goes at byte 12, after three floats, matching both the font's layout and the attribute
// offset set in create().
void putVertex(char* at, float x, float y, const unsigned char colour[4])
{
    const float position[3] = {x, y, 0.0f};
    std::memcpy(at, position, sizeof position);
    std::memcpy(at + 12, colour, 4);
}

} // namespace

bool TextPanel::create(int glslVersion, std::string& error)
{
    // GLSL wants #version ahead of any other code, so it is prepended to each source.
    const std::string versionLine = "#version " + std::to_string(glslVersion) + "\n";
    if (!program.compileSource("text panel vertex shader", versionLine + vertexShader, GL_VERTEX_SHADER) ||
        !program.compileSource("text panel fragment shader", versionLine + fragmentShader, GL_FRAGMENT_SHADER) ||
        !program.link()) {
        error = program.errorText();
        program.release();
        return false;
    }
    const GLint position = program.attribLocation("position");
    const GLint colour = program.attribLocation("colour");
    toClipLocation = glGetUniformLocation(program.handle(), "toClip");

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Reads x and y only; the stride of 16 skips z. The call records the buffer bound to
    // GL_ARRAY_BUFFER, which must therefore be bound first.
    glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, vertexSize, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    // Normalised: a byte of 255 reaches the shader as 1.0, and the panel's alpha of 176 as about
    // 0.69.
    glVertexAttribPointer(static_cast<GLuint>(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, vertexSize,
                          reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(static_cast<GLuint>(colour));
    // The vertex array remembers this binding, so it is made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);
    return true;
}

void TextPanel::release()
{
    program.release();
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer != 0)
        glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer != 0)
        glDeleteBuffers(1, &indexBuffer);
    vertexArray = vertexBuffer = indexBuffer = 0;
    // A new index buffer starts empty, so zero capacity and a cleared flag make the next build()
    // fill both buffers again. The text itself is kept.
    indexCapacity = 0;
    built = false;
}

void TextPanel::setText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    built = false;
}

void TextPanel::build()
{
    built = true;
    // Only grows, and is never cleared: the font writes what is drawn.
    const std::size_t needed = static_cast<std::size_t>(quadSize) + text_.size() * bytesPerCharacter;
    if (vertices.size() < needed)
        vertices.resize(needed);
    // A copy, because the font's functions take a non-const char pointer.
    std::string text = text_;
    static const unsigned char white[4] = {255, 255, 255, 255};
    // The first quad's space is left for the panel: quads are drawn in buffer order, so the text
    // blends over it.
    const int textQuads =
        stb_easy_font_print(margin, margin, &text[0], const_cast<unsigned char*>(white), vertices.data() + quadSize,
                            static_cast<int>(vertices.size()) - quadSize);

    // The panel behind the text: the text's extent and a margin around it.
    const float width = static_cast<float>(stb_easy_font_width(&text[0])) + 2.0f * margin;
    const float height = static_cast<float>(stb_easy_font_height(&text[0])) + 2.0f * margin;
    static const unsigned char shade[4] = {0, 0, 0, 176};
    putVertex(&vertices[0], 0.0f, 0.0f, shade);
    putVertex(&vertices[vertexSize], width, 0.0f, shade);
    putVertex(&vertices[2 * vertexSize], width, height, shade);
    putVertex(&vertices[3 * vertexSize], 0.0f, height, shade);
    quadCount = textQuads + 1;

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount) * quadSize, vertices.data(), GL_STREAM_DRAW);
    if (quadCount > indexCapacity) {
        // Two triangles a quad; the indices serve every text of up to that many quads.
        indexCapacity = std::max(quadCount, 2 * indexCapacity);
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(indexCapacity) * 6);
        // Quad 1 gives 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t quad = 0; quad < static_cast<std::uint32_t>(indexCapacity); ++quad)
            for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(quad * 4 + corner);
        glBindVertexArray(vertexArray);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
}

void TextPanel::draw(int width, int height)
{
    // Also keeps the divisions below from meeting a zero size.
    if (program.handle() == 0 || text_.empty() || width <= 0 || height <= 0)
        return;
    if (!built)
        build();
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program.handle());
    // Font units to clip units: at a width of 800 the factor is 0.005, so x = 4 lands at -0.98, 8
    // pixels from the left edge.
    glUniform2f(toClipLocation, 2.0f * scale / static_cast<float>(width), 2.0f * scale / static_cast<float>(height));
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

} // namespace tovrel
