#pragma once

#include "base/ShaderProject.h"
#include "channels/ChannelTexture.h"
#include "gl/FullScreenQuad.h"
#include "shaders/GLSLProgram.h"
#include "video/VideoReader.h"

#include <string>

namespace tovrel {

// A video's pictures as a channel samples them: an RGBA8 texture of the video's size with the
// input's sampler, into which each new picture is drawn from the decoder's planes by a small
// shader, flipped so that the picture's bottom row is row 0 when vflip is set. NV12 pictures are
// turned into RGB there, on the GPU, by the matrix and range the video gives; RGB32 ones are only
// copied. With the mipmap filter the mipmaps are made again for each picture. Needs the rendering
// context current; released explicitly.
class VideoTexture {
public:
    VideoTexture() = default;
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // False with the reason, to follow "it", when the driver refuses the texture or the shader.
    bool create(const VideoFormat& format, const ChannelSampler& sampler, std::string& reason);
    // Draws `picture` into the texture. The framebuffer and viewport in use are kept; the program,
    // the active texture unit and the textures bound to units 0 and 1 are not.
    void upload(const VideoPicture& picture);
    // The texture, with iChannelResolution the video's width and height.
    const ChannelTexture& channel() const { return texture; }
    // Deletes everything made; calling it again does nothing.
    void release();

private:
    VideoFormat format;
    bool mipmapped = false;
    ChannelTexture texture;
    GLuint planes[2] = {}; // luma and chroma, or the RGB32 picture alone
    GLuint framebuffer = 0;
    GLSLProgram program;
    FullScreenQuad quad;
};

} // namespace tovrel
