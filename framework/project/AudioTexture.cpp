/*
 * Holds a sound's two rows in a ByteTexture: create makes it, upload refills it, and channel
 * describes it by name only, so a description taken before release must not be used after it.
 */
#include "project/AudioTexture.h"

namespace tovrel {

bool AudioTexture::create(std::string& error)
{
    // Value-initialised, so every texel starts at 0.
    const AudioAnalyser::Rows silent = {};
    return texture_.create(AudioAnalyser::width, 2, GL_LINEAR, silent.data(), "an audio texture", error);
}

void AudioTexture::upload(const AudioAnalyser::Rows& rows)
{
    texture_.upload(rows.data());
}

ChannelTexture AudioTexture::channel() const
{
    ChannelTexture channel;
    channel.target = GL_TEXTURE_2D;
    channel.texture = texture_.name();
    channel.resolution[0] = static_cast<float>(AudioAnalyser::width);
    channel.resolution[1] = 2.0f;
    channel.resolution[2] = 1.0f;
    return channel;
}

void AudioTexture::release()
{
    texture_.release();
}

} // namespace tovrel
