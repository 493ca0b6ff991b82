/*
 * Picks an input's kind and sampler from the text of the source by a chain of tests in which the
 * first match wins. The exact words and the "cube:" prefix are case-sensitive, while extensions
 * are compared in lower case. What matches nothing is taken as the path of a 2D image, so a
 * mistyped word becomes a file name.
 */
#include "channels/CommandLineChannel.h"

#include "base/PathNames.h"

namespace tovrel {

namespace {

// The containers that Windows plays video from.
bool isVideoFile(const std::string& path)
{
    // Entries must be in lower case with their dot, as the path's extension is lowered before
    // comparing.
    static const char* const extensions[] = {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv", ".avi", ".wmv"};
    const std::string extension = lowerCaseExtension(path);
    for (const char* video : extensions)
        if (extension == video)
            return true;
    return false;
}

} // namespace

// A file named like a device is reached through its folder: "./mic" is no longer the word and is
// taken as an image.
ChannelInput commandLineChannel(int channel, const std::string& source)
{
    ChannelInput input;
    input.channel = channel;
    input.source = source;
    if (source == "keyboard") {
        input.kind = ChannelKind::keyboard;
        input.kindName = "keyboard";
        input.source.clear();
        input.sampler = {TextureFilter::nearest, TextureWrap::clamp, false};
    } else if (source.compare(0, 5, "cube:") == 0) {
        input.kind = ChannelKind::cubemap;
        input.kindName = "cubemap";
        // Drops the five characters of the prefix: "cube:sky.png" leaves "sky.png". Tested before
        // the extensions, the prefix also makes "cube:a.bin" a cube map, not a volume.
        input.source = source.substr(5);
        input.sampler = {TextureFilter::mipmap, TextureWrap::clamp, false};
    } else if (source == "mic") {
        input.kind = ChannelKind::mic;
        input.kindName = "mic";
        input.source.clear();
        input.sampler = {TextureFilter::linear, TextureWrap::clamp, false};
    } else if (lowerCaseExtension(source) == ".mp3" || lowerCaseExtension(source) == ".ogg") {
        input.kind = ChannelKind::music;
        input.kindName = "music";
        input.sampler = {TextureFilter::linear, TextureWrap::clamp, false};
    } else if (source == "webcam" || isVideoFile(source)) {
        // As the web playgrounds give most of their video inputs.
        input.kind = source == "webcam" ? ChannelKind::webcam : ChannelKind::video;
        input.kindName = source == "webcam" ? "webcam" : "video";
        if (input.kind == ChannelKind::webcam)
            input.source.clear();
        input.sampler = {TextureFilter::linear, TextureWrap::clamp, true};
    } else if (lowerCaseExtension(source) == ".bin") {
        input.kind = ChannelKind::volume;
        input.kindName = "volume";
        input.sampler = {TextureFilter::linear, TextureWrap::repeat, false};
    } else {
        input.kind = ChannelKind::texture;
        input.kindName = "texture";
        input.sampler = {TextureFilter::mipmap, TextureWrap::repeat, true};
    }
    return input;
}

} // namespace tovrel
