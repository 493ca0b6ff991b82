/*
 * Keeps one GL_R8 texture whose texels are replaced in place: create allocates it, upload refills
 * it at the size create stored, and release deletes it. A texture_ of 0 means that there is none,
 * and upload then does nothing.
 */
#include "channels/ByteTexture.h"

#include "gl/GLErrors.h"

namespace tovrel {

bool ByteTexture::create(int width, int height, GLint filter, const std::uint8_t* texels, const char* what,
                         std::string& error)
{
    release();
    width_ = width;
    height_ = height;
    // Errors left by earlier calls would otherwise be blamed on this texture by the check below.
    clearGLErrors();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Level 0 is the only one given, so `filter` must be one without mipmaps, or the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rows of these textures are of 256 or 512 bytes, which suit every unpack alignment.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!noGLError((std::string("making ") + what).c_str(), error)) {
        release();
        return false;
    }
    return true;
}

void ByteTexture::upload(const std::uint8_t* texels)
{
    if (texture_ == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RED, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ByteTexture::release()
{
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

} // namespace tovrel
