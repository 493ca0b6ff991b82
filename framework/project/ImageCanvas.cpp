/*
 * Keeps a picture in a texture between frames and draws it onto another framebuffer with a small
 * shader. resize comes first: it builds the program once and remakes the texture and framebuffer
 * when the size changes. Each frame then goes through bindForDrawing, the caller's drawing and
 * copyTo.
 */
#include "project/ImageCanvas.h"

#include "gl/GLErrors.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderPrelude.h"

namespace tovrel {

namespace {

// Each pixel takes its texel exactly: an 8-bit value read as a float and written back is itself.
const char* const copyingFragment = "uniform sampler2D canvas;\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = texelFetch(canvas, ivec2(gl_FragCoord.xy), 0); }\n";

} // namespace

bool ImageCanvas::resize(int newWidth, int newHeight, std::string& error)
{
    if (made() && newWidth == width && newHeight == height)
        return true;
    if (copying.handle() == 0 && !makeProgram(error))
        return false;
    deleteTexture();
    // Drops errors left by earlier calls, so that the check below answers for the canvas alone.
    clearGLErrors();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has one level only; the default minifying filter expects mipmaps and would leave
    // it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, newWidth, newHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const std::string making = "making Image's canvas of " + std::to_string(newWidth) + "x" + std::to_string(newHeight);
    if (!noGLError(making.c_str(), error) || !framebufferComplete(GL_FRAMEBUFFER, "Image's canvas", error)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        deleteTexture();
        return false;
    }
    // Set only on success: after a failure deleteTexture has left both at 0 and made() false, so
    // the next call tries again.
    width = newWidth;
    height = newHeight;
    clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool ImageCanvas::makeProgram(std::string& error)
{
    const char* shadingLanguage = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    const std::string version = "#version " + std::to_string(preludeVersion(shadingLanguage)) + "\n";
    bool built = copying.compileSource("Image's canvas vertex shader", builtInVertexShader(version),
                                       GL_VERTEX_SHADER) &&
                 copying.compileSource("Image's canvas", version + copyingFragment, GL_FRAGMENT_SHADER);
    if (built) {
        // An attribute location takes effect at linking, so it is bound before link().
        glBindAttribLocation(copying.handle(), positionLocation, positionAttribute);
        built = copying.link();
    }
    if (!built) {
        error = copying.errorText();
        copying.release();
    }
    return built;
}

void ImageCanvas::release()
{
    deleteTexture();
    copying.release();
}

void ImageCanvas::deleteTexture()
{
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (texture != 0) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    width = height = 0;
}

void ImageCanvas::clear()
{
    // The canvas's framebuffer stays bound on return; resize unbinds it itself.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void ImageCanvas::bindForDrawing() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void ImageCanvas::copyTo(GLuint target, const FullScreenQuad& quad) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // The sampler uniform is not set anywhere here and keeps its initial value 0, hence texture
    // unit 0 below.
    glUseProgram(copying.handle());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    quad.draw();
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace tovrel
