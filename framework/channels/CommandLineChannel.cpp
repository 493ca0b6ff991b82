#include "channels/CommandLineChannel.h"

#include <cctype>

namespace tovrel {

namespace {

bool endsWithBin(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".bin";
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
    } else if (endsWithBin(source)) {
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
