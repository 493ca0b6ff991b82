#pragma once

#include "gl/GLFunctions.h"

#include <string>

namespace tovrel {

// What a pass draws into and the passes after it read: two textures of one size, the one holding
// the latest finished frame and the one being drawn, which trade places after each frame. A
// texture of six faces (a cube map) has a framebuffer for each face. Needs the rendering context
// current; released explicitly, never by the destructor.
class PassTarget {
public:
    PassTarget() = default;
    PassTarget(const PassTarget&) = delete;
    PassTarget& operator=(const PassTarget&) = delete;
    // The names move; the target moved from still names them and must not release them.
    PassTarget(PassTarget&&) = default;
    PassTarget& operator=(PassTarget&&) = default;

    // Makes both textures, `format` (GL_RGBA32F, GL_RGBA16F) of `target` (GL_TEXTURE_2D or
    // GL_TEXTURE_CUBE_MAP), cleared to 0. What the target held before, if anything, is copied 1:1
    // into the lower left corner of the latest frame and then let go. False with a message naming
    // `what` when the driver cannot make them (GL_OUT_OF_MEMORY); the target keeps what it held.
    bool create(GLenum target, GLenum format, int width, int height, const std::string& what, std::string& error);
    // Deletes the textures and framebuffers; calling it again does nothing.
    void release();

    bool made() const { return textures[0] != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    GLenum target() const { return target_; }
    // The texture holding the latest finished frame.
    GLuint latest() const { return textures[latest_]; }

    // Every texel of both textures 0.
    void clear();
    // The wrap mode of both textures, GL_CLAMP_TO_EDGE or GL_REPEAT.
    void setWrap(GLenum wrap);
    // Whether a reader samples the mipmaps: they are then made again after each frame.
    void setMipmapped(bool mipmapped) { mipmapped_ = mipmapped; }

    // Binds the framebuffer of `face` (0 for a 2D target) of the texture being drawn, and sets the
    // viewport to all of it.
    void bindForDrawing(int face) const;
    // The frame drawn is finished: it becomes the latest.
    void finishFrame();

private:
    void makeMipmaps(GLuint texture) const;

    GLenum target_ = GL_TEXTURE_2D;
    GLuint textures[2] = {};
    GLuint framebuffers[2][6] = {};
    int faces = 1;
    int width_ = 0;
    int height_ = 0;
    int latest_ = 0;
    bool mipmapped_ = false;
};

} // namespace tovrel
