#pragma once

#include <string>
#include <vector>

namespace tovrel {

// A playground project as its JSON export describes it: the passes that draw each frame, what
// each pass reads on its four channels, and how it samples them. Strings only: reading the files
// and drawing are elsewhere.

enum class PassType {
    image,   // what the window shows; exactly one
    buffer,  // Buffer A to D: a float target of the drawn area's size, kept from frame to frame
    common,  // code put before every other pass's own
    cubemap, // Cube A: six faces drawn through mainCubemap
    sound,   // at most one: mainSound, a sample a pixel, heard and written beside frames
};

enum class ChannelKind {
    none,     // an empty channel: a sampler2D that reads (0, 0, 0, 1)
    buffer,   // one of Buffer A to D, by `buffer`
    cubeA,    // the Cube A pass's faces
    keyboard, // the 256x3 keyboard texture
    texture,  // a 2D image, by `source`
    cubemap,  // a cube map of six images, by `source` (its first face)
    volume,   // a .bin volume, by `source`
    music,    // a sound file, by `source`, as the 512x2 texture of its spectrum and waveform
    musicstream, // a stream from the web: the playgrounds' stand-in for a sound, as that texture
    mic,      // the default recording device, as that texture
    video,    // a video file, by `source`, played silently in loops
    webcam,   // the default camera
};

enum class TextureFilter { nearest, linear, mipmap };
enum class TextureWrap { clamp, repeat };

// The sampler settings of one input, with the values the site reads for what it does not know
// already mapped: an unknown filter is nearest, an unknown wrap repeat, an unknown vflip false.
struct ChannelSampler {
    TextureFilter filter = TextureFilter::mipmap;
    TextureWrap wrap = TextureWrap::repeat;
    bool vflip = true;
};

struct ChannelInput {
    int channel = 0; // 0 to 3
    ChannelKind kind = ChannelKind::none;
    std::string kindName; // as the file writes it ("texture", "video"), for messages
    int buffer = -1;      // 0 to 3 (Buffer A to D) for ChannelKind::buffer
    std::string source;   // src or filepath, as written ("/media/a/NAME.png", "wood.png")
    std::string id;       // the input's id as text, whether the file writes a string or a number
    ChannelSampler sampler;
};

struct ProjectPass {
    PassType type = PassType::image;
    // "Image", "Buffer A" to "Buffer D", "Common", "Cube A", "Sound": what messages call the pass.
    std::string name;
    // The pass's code, with a leading UTF-8 byte order mark removed.
    std::string code;
    // The file the code came from, when the pass gives "file" instead of "code": relative to the
    // project's folder as written, and `path` joined to that folder. Both empty for inline code.
    std::string file;
    std::string path;
    int output = -1; // 0 to 3 for Buffer A to D; -1 for the other passes
    std::vector<ChannelInput> inputs; // at most one per channel, in the file's order
};

struct ShaderProject {
    std::string path;                // the project file as given
    std::string folder;              // its folder, where relative files are found ("" or "dir\")
    std::vector<ProjectPass> passes; // in the order of the renderpass array
    std::vector<std::string> warnings; // a line each: a stream not played, a buffer no pass writes, ...
};

// Equal when everything above is: a project read again after a save that changed nothing.
inline bool operator==(const ChannelSampler& a, const ChannelSampler& b)
{
    return a.filter == b.filter && a.wrap == b.wrap && a.vflip == b.vflip;
}
inline bool operator==(const ChannelInput& a, const ChannelInput& b)
{
    return a.channel == b.channel && a.kind == b.kind && a.kindName == b.kindName && a.buffer == b.buffer &&
           a.source == b.source && a.id == b.id && a.sampler == b.sampler;
}
inline bool operator==(const ProjectPass& a, const ProjectPass& b)
{
    return a.type == b.type && a.name == b.name && a.code == b.code && a.file == b.file && a.path == b.path &&
           a.output == b.output && a.inputs == b.inputs;
}
inline bool operator==(const ShaderProject& a, const ShaderProject& b)
{
    return a.path == b.path && a.folder == b.folder && a.passes == b.passes && a.warnings == b.warnings;
}

} // namespace tovrel
