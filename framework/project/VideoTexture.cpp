/*
 * Holds one texture whose size is fixed when it is created, and replaces its whole content with
 * each picture. Every upload reads width x height x 4 bytes by the format given to create, so
 * pictures must come from the stream with that format.
 */
#include "project/VideoTexture.h"

#include "channels/TextureUpload.h"
#include "gl/GLErrors.h"

namespace tovrel {

bool VideoTexture::create(const VideoFormat& videoFormat, const ChannelSampler& sampler, std::string& reason)
{
    format = videoFormat;
    mipmapped = sampler.filter == TextureFilter::mipmap;
    // An error left over from earlier calls would otherwise be taken below for a failure of this
    // texture.
    clearGLErrors();
    glGenTextures(1, &texture.texture);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    // Null reserves the storage only; the pixels are undefined until the first upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, format.width, format.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyChannelSampler(GL_TEXTURE_2D, sampler, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.resolution[0] = static_cast<float>(format.width);
    texture.resolution[1] = static_cast<float>(format.height);
    texture.resolution[2] = 1.0f;
    std::string error;
    if (!noGLError("making its texture", error)) {
        reason = "cannot be shown: " + error;
        release();
        return false;
    }
    return true;
}

void VideoTexture::upload(const VideoPicture& picture)
{
    // The picture's rows of 4-byte pixels lie packed at an alignment of 4, whatever the context had.
    GLint alignment = 4;
    // The context's own alignment is read first so that it can be put back for other uploads.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, format.width, format.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.bytes.data());
    // Replacing level 0 does not change the smaller levels, which would still show the earlier
    // picture.
    if (mipmapped)
        glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void VideoTexture::release()
{
    releaseChannelTexture(texture);
}

} // namespace tovrel
