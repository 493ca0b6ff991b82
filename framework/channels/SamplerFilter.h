#pragma once

#include "base/ShaderProject.h"
#include "gl/GLFunctions.h"

namespace tovrel {

// The driver's filters for a channel's: nearest, linear, or trilinear over the mipmaps. Textures
// take them once when they are made; a pass's output takes its reader's before each draw.
struct SamplerFilter {
    GLint minify = GL_NEAREST;
    GLint magnify = GL_NEAREST;
};

inline SamplerFilter samplerFilterOf(TextureFilter filter)
{
    switch (filter) {
    case TextureFilter::nearest:
        return {GL_NEAREST, GL_NEAREST};
    case TextureFilter::linear:
        return {GL_LINEAR, GL_LINEAR};
    case TextureFilter::mipmap:
        return {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR};
    }
    return {GL_NEAREST, GL_NEAREST};
}

} // namespace tovrel
