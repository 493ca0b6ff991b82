#include "channels/ChannelTextureLoader.h"

#include "base/ErrorStream.h"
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

// `reason` must read on after "it" and carry no full stop: for a texture, "a.png" and "is empty"
// give: Cannot load texture "a.png": it is empty.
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
        // Set before the test, so that `path` names the file that ended the search. A file that is
        // there but cannot be read ends it too: later candidates are not tried in its place.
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

bool decodeImageInput(const ChannelInput& input, const std::string& path, const std::string& name,
                      std::vector<std::uint8_t>& bytes, const TextureLimits& limits, DecodedTexture& decoded,
                      std::string& error)
{
    TextureData image;
    std::string reason;
    if (!decodeImage(bytes, limits.maxSide2D, image, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    // Assigning a new vector gives the encoded file's memory back, which clear() need not do; the
    // caller's bytes are gone after a successful decode.
    bytes = std::vector<std::uint8_t>();
    // `name` is the name looked for, not the path, so a shipped picture is judged by the texture
    // it stands in for.
    if (isOneChannelTexture(name, input.id))
        keepFirstChannel(image);
    if (input.sampler.vflip)
        flipRows(image);
    decoded.images.push_back(std::move(image));
    return true;
}

// `path` is the first face, from which the other five names come. With vflip the list already has
// the files of +Y and -Y exchanged, and the rows of each face are flipped as well: flipping the
// rows alone would leave up and down in each other's place.
bool decodeCubeMap(const ChannelInput& input, const std::string& path, const TextureLimits& limits,
                   DecodedTexture& decoded, std::string& error)
{
    const std::array<std::string, 6> files = cubeMapFaceFiles(path, input.sampler.vflip);
    decoded.images.resize(6);
    for (int face = 0; face < 6; ++face) {
        TextureData& image = decoded.images[static_cast<std::size_t>(face)];
        decoded.files.push_back(files[face]);
        if (!readImage(input.kind, files[face], limits.maxSideCube, image, error))
            return false;
        if (image.width != image.height) {
            error = cannotLoad(input.kind, path,
                               std::string("has a face that is not square: ") + cubeMapFaceName(face) + " (\"" +
                                   files[face] + "\") is " + sizeText(image));
            return false;
        }
        // The face is known to be square here, so equal widths mean equal sizes. Face 0 passes
        // against itself; a 256x256 third face after a 512x512 first one fails as +Y.
        if (image.width != decoded.images[0].width) {
            error = cannotLoad(input.kind, path,
                               std::string("has faces of different sizes: ") + cubeMapFaceName(face) + " (\"" +
                                   files[face] + "\") is " + sizeText(image) + ", not " + sizeText(decoded.images[0]) +
                                   " like " + cubeMapFaceName(0) + " (\"" + files[0] + "\")");
            return false;
        }
        if (input.sampler.vflip)
            flipRows(image);
    }
    return true;
}

bool decodeVolume(const ChannelInput& input, const std::string& path, const std::vector<std::uint8_t>& bytes,
                  const TextureLimits& limits, DecodedTexture& decoded, std::string& error)
{
    TextureData volume;
    std::string reason;
    if (!parseVolume(bytes, limits.maxSide3D, volume, reason)) {
        error = cannotLoad(input.kind, path, reason);
        return false;
    }
    decoded.images.push_back(std::move(volume));
    return true;
}

// The stand-in for a missing file, when the input's kind and the file's name are those of a
// standard noise texture: generated, or the picture that the program ships for it. Without that
// picture (a program run from another folder) there is none.
bool decodeStandIn(const ChannelInput& input, const TextureLocation& location, const TextureLimits& limits,
                   DecodedTexture& decoded)
{
    const NoiseStandIn* noise = findNoiseStandIn(location.name);
    const bool volume = noise != nullptr && noise->depth > 1;
    if (noise == nullptr || input.kind == ChannelKind::cubemap || volume != (input.kind == ChannelKind::volume))
        return false;
    if (noise->picture != nullptr) {
        const std::string path = std::string(programMediaFolder) + noise->picture;
        std::vector<std::uint8_t> bytes;
        // This message is dropped: on false the caller reports the file that was asked for, not
        // the shipped picture.
        std::string error;
        if (readTextureFile(path, bytes) != TextureFileRead::ok ||
            !decodeImageInput(input, path, location.name, bytes, limits, decoded, error))
            return false;
    } else {
        TextureData data = makeNoiseStandIn(*noise);
        if (!volume && input.sampler.vflip)
            flipRows(data);
        decoded.images.push_back(std::move(data));
    }
    decoded.standIn = noise->title;
    // The candidates are listed although none was found, so that a watcher can notice the file
    // when it appears.
    decoded.files = location.candidates;
    return true;
}

} // namespace

bool isTextureInput(ChannelKind kind)
{
    return kind == ChannelKind::texture || kind == ChannelKind::cubemap || kind == ChannelKind::volume;
}

bool decodeChannelTexture(const ChannelInput& input, const std::string& passName, const TextureSources& sources,
                          const TextureLimits& limits, DecodedTexture& decoded, std::string& error)
{
    // Cleared first because the helpers append to images: in a reused object the old image would
    // stay at images[0], the one that is uploaded.
    decoded = DecodedTexture();
    error.clear();
    TextureLocation location;
    std::string reason;
    if (!locateTextureSource(input.source, sources, location, reason)) {
        error = cannotLoad(input.kind, input.source, reason);
        return false;
    }

    std::vector<std::uint8_t> bytes;
    // A cube map's first face is only looked for here; all six are read below.
    const TextureFileRead read = readFirstFound(location, decoded.path, bytes);
    if (read == TextureFileRead::missing) {
        decoded.path = location.name;
        if (decodeStandIn(input, location, limits, decoded))
            return true;
        error = location.media ? missingMediaMessage(location, passName + ", iChannel" + std::to_string(input.channel))
                               : cannotLoad(input.kind, location.candidates.back(), describeTextureFileRead(read));
        return false;
    }
    if (read != TextureFileRead::ok) {
        error = cannotLoad(input.kind, decoded.path, describeTextureFileRead(read));
        return false;
    }
    if (input.kind == ChannelKind::cubemap) {
        // Frees the first face's bytes before the six are read, as decodeCubeMap reads that file
        // again.
        bytes = std::vector<std::uint8_t>();
        return decodeCubeMap(input, decoded.path, limits, decoded, error);
    }
    decoded.files.push_back(decoded.path);
    return input.kind == ChannelKind::volume
               ? decodeVolume(input, decoded.path, bytes, limits, decoded, error)
               : decodeImageInput(input, decoded.path, location.name, bytes, limits, decoded, error);
}

// Call it only with what decodeChannelTexture filled for the same input when it answered true:
// images[0] is read unchecked, and the cube map's array has room for six images. `loaded` is reset
// first, which forgets a texture it named without deleting it.
bool uploadChannelTexture(const ChannelInput& input, const DecodedTexture& decoded, LoadedTexture& loaded,
                          std::string& error)
{
    loaded = LoadedTexture();
    std::string reason;
    bool uploaded = false;
    if (input.kind == ChannelKind::cubemap) {
        std::array<TextureData, 6> faces;
        std::copy(decoded.images.begin(), decoded.images.end(), faces.begin());
        uploaded = uploadCubeMapTexture(faces, input.sampler, loaded.texture, reason);
    } else if (input.kind == ChannelKind::volume) {
        uploaded = uploadVolumeTexture(decoded.images[0], input.sampler, loaded.texture, reason);
    } else {
        uploaded = uploadImageTexture(decoded.images[0], input.sampler, loaded.texture, reason);
    }
    if (!uploaded) {
        error = cannotLoad(input.kind, decoded.path, reason);
        return false;
    }
    loaded.files = decoded.files;
    loaded.standIn = decoded.standIn;
    if (!decoded.standIn.empty())
        writeErrorStream("Texture \"" + decoded.path + "\" not found: drawing with a generated stand-in for " +
                         decoded.standIn + ".\n");
    return true;
}

bool loadChannelTexture(const ChannelInput& input, const std::string& passName, const TextureSources& sources,
                        const TextureLimits& limits, LoadedTexture& loaded, std::string& error)
{
    DecodedTexture decoded;
    // Reset here as well, because the upload step that resets it is skipped when decoding fails.
    loaded = LoadedTexture();
    return decodeChannelTexture(input, passName, sources, limits, decoded, error) &&
           uploadChannelTexture(input, decoded, loaded, error);
}

} // namespace tovrel
