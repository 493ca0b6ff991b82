#pragma once

#include "channels/ChannelTexture.h"

namespace tovrel {

// What a channel samples when there is nothing to read: textures of one texel each. A channel
// that reads nothing, or what is not played, samples (0, 0, 0, 1); one that reads a buffer or
// Cube A that no pass draws samples what that target holds when it is cleared, (0, 0, 0, 0).
// Needs the rendering context current.
class EmptyChannel {
public:
    void create();
    void release();
    const ChannelTexture& texture() const { return empty_; }
    // A 2D texture and a cube map of (0, 0, 0, 0).
    const ChannelTexture& clearedBuffer() const { return clearedBuffer_; }
    const ChannelTexture& clearedCube() const { return clearedCube_; }

private:
    ChannelTexture empty_;
    ChannelTexture clearedBuffer_;
    ChannelTexture clearedCube_;
};

} // namespace tovrel
