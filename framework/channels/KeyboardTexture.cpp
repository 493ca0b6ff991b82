#include "KeyboardTexture.h"

#include "gl/GLErrors.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_R8
#define GL_R8 0x8229
#endif

namespace tovrel {

bool KeyboardTexture::create(KeyEvents* keys, std::string& error)
{
    release();
    keys_ = keys;
    clearGLErrors();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Rows of 256 bytes suit every unpack alignment.
    static const std::uint8_t empty[KeyEvents::rowCount * KeyEvents::keyCount] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, KeyEvents::keyCount, KeyEvents::rowCount, 0, GL_RED, GL_UNSIGNED_BYTE,
                 keys_ != nullptr ? keys_->rows() : empty);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (keys_ != nullptr)
        uploadedRevision_ = keys_->revision();
    if (!noGLError("making the keyboard texture", error)) {
        release();
        return false;
    }
    return true;
}

void KeyboardTexture::upload()
{
    if (texture_ == 0 || keys_ == nullptr || keys_->revision() == uploadedRevision_)
        return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, KeyEvents::keyCount, KeyEvents::rowCount, GL_RED, GL_UNSIGNED_BYTE,
                    keys_->rows());
    glBindTexture(GL_TEXTURE_2D, 0);
    uploadedRevision_ = keys_->revision();
}

void KeyboardTexture::frameDrawn()
{
    if (keys_ != nullptr)
        keys_->clearPressed();
}

ChannelTexture KeyboardTexture::channel() const
{
    ChannelTexture channel;
    channel.target = GL_TEXTURE_2D;
    channel.texture = texture_;
    // The web playground reports the texture's size, as for an image.
    channel.resolution[0] = static_cast<float>(KeyEvents::keyCount);
    channel.resolution[1] = static_cast<float>(KeyEvents::rowCount);
    channel.resolution[2] = 1.0f;
    return channel;
}

void KeyboardTexture::release()
{
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

} // namespace tovrel
