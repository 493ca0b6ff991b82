#include "project/AudioTexture.h"

#include "gl/GLErrors.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_R8
#define GL_R8 0x8229
#endif

namespace tovrel {

bool AudioTexture::create(std::string& error)
{
    release();
    clearGLErrors();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of 512 bytes suit every unpack alignment.
    const AudioAnalyser::Rows silent = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AudioAnalyser::width, 2, 0, GL_RED, GL_UNSIGNED_BYTE, silent.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!noGLError("making an audio texture", error)) {
        release();
        return false;
    }
    return true;
}

void AudioTexture::upload(const AudioAnalyser::Rows& rows)
{
    if (texture_ == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, AudioAnalyser::width, 2, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

ChannelTexture AudioTexture::channel() const
{
    ChannelTexture channel;
    channel.target = GL_TEXTURE_2D;
    channel.texture = texture_;
    channel.resolution[0] = static_cast<float>(AudioAnalyser::width);
    channel.resolution[1] = 2.0f;
    channel.resolution[2] = 1.0f;
    return channel;
}

void AudioTexture::release()
{
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

} // namespace tovrel
