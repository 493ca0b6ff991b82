#include "channels/ChannelTextureLoader.h"

#include "ErrorStream.h"
#include "channels/CubeMapFaces.h"
#include "channels/ImageDecoder.h"
#include "channels/NoiseTextures.h"
#include "channels/TextureFile.h"
#include "channels/VolumeFile.h"

namespace tovrel {

namespace {

const char* nounOf(ChannelKind kind)
{
    return kind == ChannelKind::cubemap ? "cube map" : kind == ChannelKind::volume ? "volume" : "texture";
}

std::string sizeText(const TextureData& image)
{
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

std::string cannotLoad(ChannelKind kind, const std::string& file, const std::string& reason)
{
    return std::string("Cannot load ") + nounOf(kind) + " \"" + file + "\": it " + reason + ".";
}

// The file of `location` that is there, read, in `path` and `bytes`; TextureFileRead::missing
// when none of the candidates is.
TextureFileRead readFirstFound(const TextureLocation& location, std::string& path, std::vector<std::uint8_t>& bytes)
{
    for (const std::string& candidate : location.candidates) {
        const TextureFileRead read = readTextureFile(candidate, bytes);
        path = candidate;
        if (read != TextureFileRead::missing)
            return read;
    }
    return TextureFileRead::missing;
}

bool readImage(ChannelKind kind, const std::string& path, int maxSide, TextureData& image, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    const TextureFileRead read = readTextureFile(path, bytes);
    std::string reason;
    if (read != TextureFileRead::ok)
        reason = describeTextureFileRead(read);
    else if (decodeImage(bytes, maxSide, image, reason))
        return true;
    error = cannotLoad(kind, path, reason);
    return false;
}

bool loadImage(const ChannelInput& input, const std::string& path, const std::string& name,
               std::vector<std::uint8_t>& bytes, const TextureLimits& limits, ChannelTexture& texture,
               std::string& error)
{
    TextureData image;
    std::string reason;
    if (!decodeImage(bytes, limits.maxSide2D, image, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    bytes = std::vector<std::uint8_t>();
    if (isOneChannelTexture(name, input.id))
        keepFirstChannel(image);
    if (input.sampler.vflip)
        flipRows(image);
    if (!uploadImageTexture(image, input.sampler, texture, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    return true;
}

bool loadCubeMap(const ChannelInput& input, const std::string& path, const TextureLimits& limits,
                 LoadedTexture& loaded, std::string& error)
{
    const std::array<std::string, 6> files = cubeMapFaceFiles(path, input.sampler.vflip);
    std::array<TextureData, 6> faces;
    for (int face = 0; face < 6; ++face) {
        loaded.files.push_back(files[face]);
        if (!readImage(input.kind, files[face], limits.maxSideCube, faces[face], error))
            return false;
        if (faces[face].width != faces[face].height) {
            error = cannotLoad(input.kind, path,
                               std::string("has a face that is not square: ") + cubeMapFaceName(face) + " (\"" +
                                   files[face] + "\") is " + sizeText(faces[face]));
            return false;
        }
        if (faces[face].width != faces[0].width) {
            error = cannotLoad(input.kind, path,
                               std::string("has faces of different sizes: ") + cubeMapFaceName(face) + " (\"" +
                                   files[face] + "\") is " + sizeText(faces[face]) + ", not " + sizeText(faces[0]) +
                                   " like " + cubeMapFaceName(0) + " (\"" + files[0] + "\")");
            return false;
        }
        if (input.sampler.vflip)
            flipRows(faces[face]);
    }
    std::string reason;
    if (!uploadCubeMapTexture(faces, input.sampler, loaded.texture, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    return true;
}

bool loadVolume(const ChannelInput& input, const std::string& path, const std::vector<std::uint8_t>& bytes,
                const TextureLimits& limits, ChannelTexture& texture, std::string& error)
{
    TextureData volume;
    std::string reason;
    if (!parseVolume(bytes, limits.maxSide3D, volume, reason) ||
        !uploadVolumeTexture(volume, input.sampler, texture, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    return true;
}

// The stand-in for a missing file, when the input's kind and the file's name are those of a
// standard noise texture.
bool loadStandIn(const ChannelInput& input, const TextureLocation& location, LoadedTexture& loaded,
                 std::string& error)
{
    const NoiseStandIn* noise = findNoiseStandIn(location.name);
    const bool volume = noise != nullptr && noise->depth > 1;
    if (noise == nullptr || input.kind == ChannelKind::cubemap || volume != (input.kind == ChannelKind::volume))
        return false;
    const TextureData data = makeNoiseStandIn(*noise);
    std::string reason;
    if (volume) {
        if (!uploadVolumeTexture(data, input.sampler, loaded.texture, reason)) {
            error = cannotLoad(input.kind, location.name, reason);
            return false;
        }
    } else {
        TextureData image = data;
        if (input.sampler.vflip)
            flipRows(image);
        if (!uploadImageTexture(image, input.sampler, loaded.texture, reason)) {
            error = cannotLoad(input.kind, location.name, reason);
            return false;
        }
    }
    loaded.standIn = noise->title;
    loaded.files = location.candidates;
    writeErrorStream("Texture \"" + location.name + "\" not found: drawing with a generated stand-in for " +
                     noise->title + ".\n");
    return true;
}

} // namespace

bool isTextureInput(ChannelKind kind)
{
    return kind == ChannelKind::texture || kind == ChannelKind::cubemap || kind == ChannelKind::volume;
}

bool loadChannelTexture(const ChannelInput& input, const TextureSources& sources, const TextureLimits& limits,
                        LoadedTexture& loaded, std::string& error)
{
    loaded = LoadedTexture();
    error.clear();
    TextureLocation location;
    std::string reason;
    if (!locateTextureSource(input.source, sources, location, reason)) {
        error = cannotLoad(input.kind, input.source, reason);
        return false;
    }

    std::string path;
    std::vector<std::uint8_t> bytes;
    // A cube map's first face is only looked for here; all six are read below.
    const TextureFileRead read = readFirstFound(location, path, bytes);
    if (read == TextureFileRead::missing) {
        if (loadStandIn(input, location, loaded, error) || !error.empty())
            return error.empty();
        error = location.media ? missingMediaMessage(location)
                               : cannotLoad(input.kind, path, describeTextureFileRead(read));
        return false;
    }
    if (read != TextureFileRead::ok) {
        error = cannotLoad(input.kind, path, describeTextureFileRead(read));
        return false;
    }

    bool done = false;
    if (input.kind == ChannelKind::cubemap) {
        bytes = std::vector<std::uint8_t>();
        done = loadCubeMap(input, path, limits, loaded, error);
    } else {
        loaded.files.push_back(path);
        done = input.kind == ChannelKind::volume ? loadVolume(input, path, bytes, limits, loaded.texture, error)
                                                 : loadImage(input, path, location.name, bytes, limits, loaded.texture, error);
    }
    if (!done) {
        releaseChannelTexture(loaded.texture);
        loaded.files.clear();
    }
    return done;
}

} // namespace tovrel
