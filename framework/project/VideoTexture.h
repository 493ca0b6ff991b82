#pragma once

#include "base/ShaderProject.h"
#include "channels/ChannelTexture.h"
#include "video/VideoReader.h"

#include <string>

namespace tovrel {

// A video's pictures as a channel samples them: an RGBA8 texture of the video's size with the
// input's sampler, into which each new picture goes up as the decoder made it (RGBA, rows in the
// texture's order, flipped there for vflip). With the mipmap filter the mipmaps are made again for
// each picture. Needs the rendering context current; released explicitly.
class VideoTexture {
public:
    VideoTexture() = default;
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // False with the reason, to follow "it", when the driver refuses the texture.
    bool create(const VideoFormat& format, const ChannelSampler& sampler, std::string& reason);
    // Uploads `picture` into the texture. The active texture unit has no 2D texture bound afterwards.
    void upload(const VideoPicture& picture);
    // The texture, with iChannelResolution the video's width and height.
    const ChannelTexture& channel() const { return texture; }
    // Deletes the texture; calling it again does nothing.
    void release();

private:
    VideoFormat format;
    bool mipmapped = false;
    ChannelTexture texture;
};

} // namespace tovrel
