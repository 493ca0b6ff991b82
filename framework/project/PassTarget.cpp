/*
 * Holds a pass's output as two textures that swap roles through the index latest_: drawing goes to
 * the other one, reading to latest_. For a frame, call bindForDrawing once for each face, then
 * finishFrame once, which flips the index and rebuilds mipmaps where they are wanted. Changing the
 * size goes through create, which builds a complete replacement before it lets go of the old
 * textures.
 */
#include "project/PassTarget.h"

#include "gl/GLErrors.h"

#include <algorithm>
#include <utility>

namespace tovrel {

namespace {

// OpenGL numbers the six face targets consecutively from +X, so face 2 gives +Y.
GLenum faceTarget(GLenum target, int face)
{
    return target == GL_TEXTURE_CUBE_MAP ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
}

void clearBound()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

bool PassTarget::create(GLenum target, GLenum format, int width, int height, const std::string& what,
                        std::string& error)
{
    // Built aside so that a failure leaves this target untouched.
    PassTarget fresh;
    fresh.target_ = target;
    fresh.faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    fresh.width_ = width;
    fresh.height_ = height;
    // The mipmap setting carries over to the new textures, but the wrap does not: setWrap has to
    // follow each create.
    fresh.mipmapped_ = mipmapped_;
    // Half floats for Cube A's faces, floats for the buffers; no texels are handed over.
    const GLenum type = format == GL_RGBA16F ? GL_HALF_FLOAT : GL_FLOAT;

    // Drops errors left by earlier calls, so that the check below reports only these.
    clearGLErrors();
    glGenTextures(2, fresh.textures);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(target, fresh.textures[i]);
        // OpenGL's default minifying filter needs mipmaps; with level 0 alone the texture would be
        // incomplete and sample as black.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        for (int face = 0; face < fresh.faces; ++face)
            glTexImage2D(faceTarget(target, face), 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, type,
                         nullptr);
        glGenFramebuffers(fresh.faces, fresh.framebuffers[i]);
        for (int face = 0; face < fresh.faces; ++face) {
            glBindFramebuffer(GL_FRAMEBUFFER, fresh.framebuffers[i][face]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget(target, face), fresh.textures[i], 0);
        }
    }
    glBindTexture(target, 0);
    const std::string making = "making " + what + " of " + std::to_string(width) + "x" + std::to_string(height);
    if (!noGLError(making.c_str(), error) || !framebufferComplete(GL_FRAMEBUFFER, what.c_str(), error)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fresh.release();
        return false;
    }
    fresh.clear();

    // The old frame, as much of it as fits, stays where it was.
    if (made()) {
        // Only the overlap is copied: from 800x600 to 1024x500 that is 800x500, and the rest keeps
        // the zeros of the clear above. It goes to texture 0 because fresh.latest_ is 0.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[latest_][0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fresh.framebuffers[0][0]);
        const int copyWidth = std::min(width_, width);
        const int copyHeight = std::min(height_, height);
        glBlitFramebuffer(0, 0, copyWidth, copyHeight, 0, 0, copyWidth, copyHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        fresh.makeMipmaps(fresh.textures[0]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The old names must be deleted before the move overwrites them, or they would leak.
    release();
    *this = std::move(fresh);
    return true;
}

void PassTarget::release()
{
    for (int i = 0; i < 2; ++i) {
        if (framebuffers[i][0] != 0)
            glDeleteFramebuffers(faces, framebuffers[i]);
        for (GLuint& framebuffer : framebuffers[i])
            framebuffer = 0;
    }
    if (textures[0] != 0)
        glDeleteTextures(2, textures);
    textures[0] = textures[1] = 0;
    width_ = height_ = 0;
    latest_ = 0;
}

void PassTarget::clear()
{
    for (int i = 0; i < 2; ++i) {
        for (int face = 0; face < faces; ++face) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i][face]);
            clearBound();
        }
        // Clearing reaches level 0 only; the smaller levels would still show the old frame.
        makeMipmaps(textures[i]);
    }
}

void PassTarget::setWrap(GLenum wrap)
{
    for (GLuint texture : textures) {
        glBindTexture(target_, texture);
        glTexParameteri(target_, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
        glTexParameteri(target_, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
        if (target_ == GL_TEXTURE_CUBE_MAP)
            glTexParameteri(target_, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    }
    glBindTexture(target_, 0);
}

void PassTarget::bindForDrawing(int face) const
{
    // The texture not being read, so a pass can sample its own previous frame while it draws.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1 - latest_][face]);
    glViewport(0, 0, width_, height_);
}

void PassTarget::finishFrame()
{
    // Flipped first, so that the mipmaps are made from the frame just drawn.
    latest_ = 1 - latest_;
    makeMipmaps(textures[latest_]);
}

void PassTarget::makeMipmaps(GLuint texture) const
{
    if (!mipmapped_)
        return;
    glBindTexture(target_, texture);
    glGenerateMipmap(target_);
    glBindTexture(target_, 0);
}

} // namespace tovrel
