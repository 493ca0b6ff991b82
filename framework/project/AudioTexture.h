#pragma once

#include "audio/AudioAnalyser.h"
#include "channels/ByteTexture.h"
#include "channels/ChannelTexture.h"

#include <string>

namespace tovrel {

// A sound as a channel reads it: the 512 x 2 texture of one 8-bit channel (GL_R8) of an
// AudioAnalyser's rows, row 0 (y 0) the spectrum and row 1 the waveform. Always sampled linearly
// and clamped to the edge, whatever the input's sampler says, as the web playgrounds sample it;
// the channel reports a resolution of 512 x 2 x 1. Needs the rendering context current.
class AudioTexture {
public:
    AudioTexture() = default;
    AudioTexture(const AudioTexture&) = delete;
    AudioTexture& operator=(const AudioTexture&) = delete;

    // Makes the texture, all 0. False with a message when the driver flags an error.
    bool create(std::string& error);
    // Copies `rows` into the texture. Leaves no texture bound to GL_TEXTURE_2D of the active unit.
    void upload(const AudioAnalyser::Rows& rows);
    ChannelTexture channel() const;
    // Deletes the texture; releasing twice does nothing.
    void release();

private:
    ByteTexture texture_;
};

} // namespace tovrel
