#pragma once

#include "base/ShaderProject.h"
#include "channels/ChannelTexture.h"
#include "channels/TextureSources.h"
#include "channels/TextureUpload.h"

#include <string>
#include <vector>

namespace tovrel {

// A texture, cube map or volume input, loaded.
struct LoadedTexture {
    ChannelTexture texture;
    // The files it was read from, or for a stand-in every file it was looked for: what to watch.
    std::vector<std::string> files;
    // The noise texture that stands in for a missing file ("RGBA Noise Medium"); empty otherwise.
    std::string standIn;
};

// A texture, cube map or volume input read and decoded, ready to upload.
struct DecodedTexture {
    std::vector<TextureData> images; // one image or volume; six cube map faces, +X first
    std::vector<std::string> files;  // as LoadedTexture::files
    std::string path;                // the file read (the name looked for, for a stand-in)
    std::string standIn;             // as LoadedTexture::standIn
};

// True for the kinds of input that loadChannelTexture loads.
bool isTextureInput(ChannelKind kind);

// Loads what a texture, cube map or volume input names, as the web playgrounds do:
// - a 2D image decoded to RGBA8 (R8 for the textures the playgrounds load with one channel),
//   flipped so that its bottom row is row 0 when vflip is set;
// - a cube map of six images (CubeMapFaces.h), each face flipped when vflip is set;
// - a volume file (.bin), never flipped;
// - for a standard noise texture whose file is not found, its stand-in (NoiseTextures.h), said
//   in one line on the error stream.
// Every image, face or volume is checked against `limits` and maxTextureBytes before its texels
// are allocated. False with the message, which names the file and the reason, in `error`: a file
// that is missing (a media file: every folder searched), not a file, unreadable, not an image,
// corrupt or truncated, too large, or cube map faces that are not all the same square size. A
// missing media file's message names the pass that reads it, `passName` ("Image"), and the channel.
bool loadChannelTexture(const ChannelInput& input, const std::string& passName, const TextureSources& sources,
                        const TextureLimits& limits, LoadedTexture& loaded, std::string& error);

// loadChannelTexture in its two steps. The first reads and decodes, and needs no driver, so that
// inputs may be decoded side by side on threads of their own; the second uploads, on the thread
// of the rendering context, and says on the error stream when a stand-in is drawn.
bool decodeChannelTexture(const ChannelInput& input, const std::string& passName, const TextureSources& sources,
                          const TextureLimits& limits, DecodedTexture& decoded, std::string& error);
bool uploadChannelTexture(const ChannelInput& input, const DecodedTexture& decoded, LoadedTexture& loaded,
                          std::string& error);

} // namespace tovrel
