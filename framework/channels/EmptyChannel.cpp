#include "channels/EmptyChannel.h"

namespace tovrel {

void EmptyChannel::create()
{
    if (texture_.texture != 0)
        return;
    const GLubyte black[4] = {0, 0, 0, 255};
    glGenTextures(1, &texture_.texture);
    glBindTexture(GL_TEXTURE_2D, texture_.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void EmptyChannel::release()
{
    if (texture_.texture != 0)
        glDeleteTextures(1, &texture_.texture);
    texture_.texture = 0;
}

} // namespace tovrel
