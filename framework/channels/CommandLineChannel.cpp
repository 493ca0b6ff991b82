#include "channels/CommandLineChannel.h"

#include <cctype>

namespace tovrel {

namespace {

bool endsWith(const std::string& path, const char* extension)
{
    const std::size_t length = std::char_traits<char>::length(extension);
    if (path.size() < length)
        return false;
    std::string end = path.substr(path.size() - length);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == extension;
}

} // namespace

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
        input.source = source.substr(5);
        input.sampler = {TextureFilter::mipmap, TextureWrap::clamp, false};
    } else if (source == "mic") {
        input.kind = ChannelKind::mic;
        input.kindName = "mic";
        input.source.clear();
        input.sampler = {TextureFilter::linear, TextureWrap::clamp, false};
    } else if (endsWith(source, ".mp3") || endsWith(source, ".ogg")) {
        input.kind = ChannelKind::music;
        input.kindName = "music";
        input.sampler = {TextureFilter::linear, TextureWrap::clamp, false};
    } else if (endsWith(source, ".bin")) {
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
