#pragma once

#include "channels/ChannelTexture.h"

namespace tovrel {

// What a channel that reads nothing samples: a texture of one texel, (0, 0, 0, 1), reporting a
// resolution of 0. Needs the rendering context current.
class EmptyChannel {
public:
    void create();
    void release();
    const ChannelTexture& texture() const { return texture_; }

private:
    ChannelTexture texture_;
};

} // namespace tovrel
