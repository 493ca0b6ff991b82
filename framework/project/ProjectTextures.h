#pragma once

#include "base/FileStamp.h"
#include "channels/ChannelTextureLoader.h"
#include "project/VideoChannel.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrel {

// The texture, cube map and volume inputs of a project's passes, loaded, and loaded again when
// their files change while the program runs. A file that no longer loads keeps the texture that
// was last loaded from it. Its video and webcam inputs play (VideoChannel), once they are shown a
// time each frame.
class ProjectTextures {
public:
    ProjectTextures() = default;
    ~ProjectTextures() = default;
    ProjectTextures(const ProjectTextures&) = delete;
    ProjectTextures& operator=(const ProjectTextures&) = delete;

    // Loads every such input of every pass, and opens the videos and, with `camera`, the camera;
    // what was loaded before is released first. False with the first failure's message (see
    // loadChannelTexture and VideoChannel::open), having loaded nothing, and the files of the
    // input that failed in failedFiles(). Needs the context current.
    bool load(const ShaderProject& project, const TextureSources& sources, bool camera, std::string& error);
    // After load failed: every file the failed input may be read from, as sourceFiles names them,
    // so that the caller tries again when one of them changes.
    const std::vector<std::string>& failedFiles() const { return failed; }
    // Shows every video the picture for `seconds` of program time (VideoChannel::show), before
    // the frame is drawn.
    void showVideos(double seconds, bool wait);
    // Deletes every texture; calling it again does nothing.
    void release();

    // The texture of `channel` of the pass at `pass` in the project's passes; null when that
    // channel is not one of these inputs, or is a webcam without a camera.
    const ChannelTexture* find(std::size_t pass, int channel) const;

    // Every file that the texture inputs of `project` may be read from, found or not: a file of
    // one's own, or a media file in every folder searched, and a cube map's six faces. The files
    // to watch, with the shaders', so that a file saved, or put in place after a failure, is seen.
    static std::vector<std::string> sourceFiles(const ShaderProject& project, const TextureSources& sources);

    // After the watched folders changed: loads again each input one of whose files changed in
    // time, size or presence since it was loaded. True when a texture was replaced (its name may
    // differ; look it up again). `error` holds the first failure's message, or is empty when
    // every changed input loaded; a failed input keeps its texture and is tried again at the next
    // change.
    bool reload(std::string& error);

private:
    struct Input {
        std::size_t pass = 0;
        std::string passName;
        ChannelInput input;
        LoadedTexture loaded;
        std::vector<FileStamp> stamps; // of loaded.files
    };

    static std::vector<std::string> filesOf(const ChannelInput& input, const TextureSources& sources);
    static std::vector<FileStamp> stampsOf(const std::vector<std::string>& files);

    struct Video {
        std::size_t pass = 0;
        int channel = 0;
        std::unique_ptr<VideoChannel> playing;
    };

    TextureSources sources;
    TextureLimits limits;
    std::vector<Input> inputs;
    std::vector<Video> videos;
    std::vector<std::string> failed;
};

} // namespace tovrel
