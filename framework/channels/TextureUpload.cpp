/*
 * Makes GL texture objects from decoded texels for images, cube maps and volumes. Each upload has
 * beginTexture create and bind an object, sends level 0 itself, and leaves mipmaps, sampler
 * settings and the error check to finishTexture. Errors are cleared at the start and checked once
 * at the end, so the calls in between need no checks of their own. The caller's texture is filled
 * in only on success.
 */
#include "channels/TextureUpload.h"

#include "channels/SamplerFilter.h"
#include "gl/GLErrors.h"

namespace tovrel {

namespace {

struct PixelFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// The channel count indexes the tables unchecked and must be 1 to 4: three float channels give
// GL_RGB32F, GL_RGB and GL_FLOAT.
PixelFormat pixelFormatOf(const TextureData& data)
{
    static const GLenum formats[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    static const GLint bytes[4] = {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8};
    static const GLint floats[4] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
    const int index = data.channels - 1;
    if (data.type == TexelType::float32)
        return {floats[index], formats[index], GL_FLOAT};
    return {bytes[index], formats[index], GL_UNSIGNED_BYTE};
}

} // namespace

void applyChannelSampler(GLenum target, const ChannelSampler& sampler, bool withDepth)
{
    const SamplerFilter filter = samplerFilterOf(sampler.filter);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter.minify);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter.magnify);
    const GLint wrap = sampler.wrap == TextureWrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    // R is the third texture coordinate, which a 2D texture does not have.
    if (withDepth)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

namespace {

// Makes a texture object of `target` and binds it, with rows packed as TextureData keeps them.
GLuint beginTexture(GLenum target)
{
    // An error left over from earlier calls would otherwise be blamed on this upload by
    // finishTexture.
    clearGLErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // By default GL expects rows to start at multiples of 4 bytes. An RGB row 5 texels wide takes
    // 15 bytes and would be read as 16, shearing the image and running past its end. The setting
    // stays in the context afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return name;
}

// Builds the mipmaps once the levels are there, sets the sampler, unbinds, and hands the texture
// over unless the driver flagged an error on the way.
bool finishTexture(GLenum target, GLuint name, const ChannelSampler& sampler, bool withDepth, ChannelTexture& texture,
                   std::string& reason)
{
    // The driver makes the mipmaps, as the site has it do: a shader that magnifies their small
    // differences draws what it draws there.
    if (sampler.filter == TextureFilter::mipmap)
        glGenerateMipmap(target);
    // Acts on whatever is bound to the target, so it has to come before the unbinding.
    applyChannelSampler(target, sampler, withDepth);
    glBindTexture(target, 0);
    std::string error;
    // This one check covers the upload, the mipmaps and the sampler. On failure the new object is
    // deleted here, as the caller never learns its name.
    if (!noGLError("uploading it", error)) {
        glDeleteTextures(1, &name);
        reason = "cannot be uploaded: " + error;
        return false;
    }
    texture.target = target;
    texture.texture = name;
    return true;
}

} // namespace

TextureLimits queryTextureLimits()
{
    TextureLimits limits;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxSide2D);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &limits.maxSideCube);
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &limits.maxSide3D);
    return limits;
}

bool uploadImageTexture(const TextureData& image, const ChannelSampler& sampler, ChannelTexture& texture,
                        std::string& reason)
{
    const PixelFormat format = pixelFormatOf(image);
    const GLuint name = beginTexture(GL_TEXTURE_2D);
    // GL puts the first row at t = 0, the bottom, so a file's top row ends up there unless the
    // caller has flipped the image.
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, image.width, image.height, 0, format.format, format.type,
                 image.bytes.data());
    if (!finishTexture(GL_TEXTURE_2D, name, sampler, false, texture, reason))
        return false;
    texture.resolution[0] = static_cast<float>(image.width);
    texture.resolution[1] = static_cast<float>(image.height);
    texture.resolution[2] = 1.0f;
    return true;
}

bool uploadCubeMapTexture(const std::array<TextureData, 6>& faces, const ChannelSampler& sampler,
                          ChannelTexture& texture, std::string& reason)
{
    const GLuint name = beginTexture(GL_TEXTURE_CUBE_MAP);
    for (int face = 0; face < 6; ++face) {
        const PixelFormat format = pixelFormatOf(faces[face]);
        // The six face targets are consecutive values: face 3 is GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
        // The format is picked for each face, yet GL treats the cube map as complete only if all
        // six agree in size and internal format.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format.internalFormat, faces[face].width,
                     faces[face].height, 0, format.format, format.type, faces[face].bytes.data());
    }
    ChannelSampler clamped = sampler;
    // Only the wrap is replaced; the filter, and with it the mipmaps, stays as the channel asks.
    clamped.wrap = TextureWrap::clamp;
    if (!finishTexture(GL_TEXTURE_CUBE_MAP, name, clamped, true, texture, reason))
        return false;
    // Written out, because the caller's object may still hold the resolution of another texture.
    for (float& side : texture.resolution)
        side = 0.0f;
    return true;
}

bool uploadVolumeTexture(const TextureData& volume, const ChannelSampler& sampler, ChannelTexture& texture,
                         std::string& reason)
{
    const PixelFormat format = pixelFormatOf(volume);
    const GLuint name = beginTexture(GL_TEXTURE_3D);
    // The slices follow one another in memory, so one call sends them all: 32 x 32 x 32 texels of
    // one byte are 32768 bytes.
    glTexImage3D(GL_TEXTURE_3D, 0, format.internalFormat, volume.width, volume.height, volume.depth, 0, format.format,
                 format.type, volume.bytes.data());
    if (!finishTexture(GL_TEXTURE_3D, name, sampler, true, texture, reason))
        return false;
    texture.resolution[0] = static_cast<float>(volume.width);
    texture.resolution[1] = static_cast<float>(volume.height);
    texture.resolution[2] = static_cast<float>(volume.depth);
    return true;
}

void releaseChannelTexture(ChannelTexture& texture)
{
    if (texture.texture == 0)
        return;
    // Copies of this ChannelTexture keep the old name, which GL may give to a new texture, so they
    // must not be used or released after this.
    glDeleteTextures(1, &texture.texture);
    texture.texture = 0;
}

} // namespace tovrel
