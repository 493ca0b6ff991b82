#pragma once

#include "base/ShaderProject.h"
#include "channels/ChannelTexture.h"
#include "channels/TextureData.h"

#include <array>
#include <string>

namespace tovrel {

// The driver's largest textures, asked once a context is current.
struct TextureLimits {
    int maxSide2D = 0;   // GL_MAX_TEXTURE_SIZE
    int maxSideCube = 0; // GL_MAX_CUBE_MAP_TEXTURE_SIZE
    int maxSide3D = 0;   // GL_MAX_3D_TEXTURE_SIZE
};
TextureLimits queryTextureLimits();

// Texture objects made from texels in memory, each with its sampler settings set once here, so
// that drawing only binds them: nearest, linear, or trilinear over mipmaps built now; clamp to
// the edge or repeat. The texels go up as they are, row 0 first; flipping is the caller's. Each
// answers false with the reason (to follow "it", "cannot be uploaded: ...") when the driver
// refuses the texture, and then leaves no texture object behind. Need the context current; the
// texture unit that is active has no texture of the target bound afterwards.

// A 2D texture; iChannelResolution is (width, height, 1).
bool uploadImageTexture(const TextureData& image, const ChannelSampler& sampler, ChannelTexture& texture,
                        std::string& reason);
// A cube map from its faces in the order +X, -X, +Y, -Y, +Z, -Z, each square and of one size.
// Always clamped (filtering across the faces' edges is a switch of the whole context, which the
// pass chain sets); iChannelResolution stays 0, as the web playgrounds leave it.
bool uploadCubeMapTexture(const std::array<TextureData, 6>& faces, const ChannelSampler& sampler,
                          ChannelTexture& texture, std::string& reason);
// A 3D texture; iChannelResolution is (width, height, depth).
bool uploadVolumeTexture(const TextureData& volume, const ChannelSampler& sampler, ChannelTexture& texture,
                         std::string& reason);

// Sets the filters and wraps of `sampler` on the texture bound to `target`; `withDepth` for a
// cube map or a volume, which wrap in three directions.
void applyChannelSampler(GLenum target, const ChannelSampler& sampler, bool withDepth);

// Deletes the texture object and sets the name to 0; does nothing for 0.
void releaseChannelTexture(ChannelTexture& texture);

} // namespace tovrel
