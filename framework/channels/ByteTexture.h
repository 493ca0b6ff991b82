#pragma once

#include "channels/ChannelTexture.h"

#include <cstdint>
#include <string>

namespace tovrel {

// A 2D texture of one 8-bit channel (GL_R8) that a program fills anew as it runs, clamped to the
// edge, with one filter for minifying and magnifying: what the keyboard and the sound inputs read.
// Needs the rendering context current.
class ByteTexture {
public:
    ByteTexture() = default;
    ByteTexture(const ByteTexture&) = delete;
    ByteTexture& operator=(const ByteTexture&) = delete;

    // Makes the texture of `width` x `height` texels, rows of `texels` from the bottom; what it is
    // for names it in a failure's message ("the keyboard texture"). False with the message when
    // the driver flags an error; nothing is left made then.
    bool create(int width, int height, GLint filter, const std::uint8_t* texels, const char* what, std::string& error);
    // Copies every texel anew. Leaves no texture bound to GL_TEXTURE_2D of the active unit.
    void upload(const std::uint8_t* texels);
    GLuint name() const { return texture_; }
    // Deletes the texture; releasing twice does nothing.
    void release();

private:
    GLuint texture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace tovrel
