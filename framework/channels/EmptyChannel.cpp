/*
 * Makes and deletes three textures of one texel each: an opaque black 2D one, a fully transparent
 * 2D one and a fully transparent cube map. create and release treat them as a set, and both may be
 * repeated.
 */
#include "channels/EmptyChannel.h"

namespace tovrel {

namespace {

// One texel of `colour` on every image of `texture`'s target: the 2D image, or the six faces.
void makeOneTexel(ChannelTexture& texture, GLenum target, const GLubyte colour[4])
{
    texture.target = target;
    glGenTextures(1, &texture.texture);
    glBindTexture(target, texture.texture);
    // The default minifying filter wants mipmaps, without which this single level would be
    // incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const int images = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (int i = 0; i < images; ++i) {
        // The face targets are consecutive: i = 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
        const GLenum image = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + i : target;
        glTexImage2D(image, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colour);
    }
    glBindTexture(target, 0);
}

void releaseOne(ChannelTexture& texture)
{
    if (texture.texture != 0)
        glDeleteTextures(1, &texture.texture);
    // Zero lets release run twice and create make the texture again.
    texture.texture = 0;
}

} // namespace

void EmptyChannel::create()
{
    // The first texture stands for all three, since they are made and deleted together.
    if (empty_.texture != 0)
        return;
    const GLubyte black[4] = {0, 0, 0, 255};
    const GLubyte cleared[4] = {0, 0, 0, 0};
    makeOneTexel(empty_, GL_TEXTURE_2D, black);
    makeOneTexel(clearedBuffer_, GL_TEXTURE_2D, cleared);
    makeOneTexel(clearedCube_, GL_TEXTURE_CUBE_MAP, cleared);
}

void EmptyChannel::release()
{
    releaseOne(empty_);
    releaseOne(clearedBuffer_);
    releaseOne(clearedCube_);
}

} // namespace tovrel
