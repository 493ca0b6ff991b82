#pragma once

#include "gl/GLFunctions.h"

namespace tovrel {

// What one channel of a pass reads: a texture object of some target, and the size it reports to
// the shader as iChannelResolution. The owner of the texture releases it; this only names it.
struct ChannelTexture {
    GLenum target = GL_TEXTURE_2D; // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D
    GLuint texture = 0;
    float resolution[3] = {};
    // Where the channel's play position in seconds is kept (iChannelTime), for a video; null
    // for 0.
    const float* playTime = nullptr;
};

} // namespace tovrel
