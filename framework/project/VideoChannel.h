#pragma once

#include "channels/TextureSources.h"
#include "channels/TextureUpload.h"
#include "project/VideoTexture.h"
#include "video/VideoStream.h"

#include <memory>
#include <string>

namespace tovrel {

// True for the kinds of input that a VideoChannel plays: video and webcam.
bool isVideoInput(ChannelKind kind);

// One video or webcam input, playing: a video file decoded on a thread of its own (VideoStream)
// into a texture of its size (VideoTexture), looping and silent, at the position that program
// time gives it; or the default camera, up to 1280 x 720, live.
//
// A video is looked up like a texture (TextureSources): a media file in the media folders, or a
// file of one's own. A .webm or .ogv that is missing or cannot be played is replaced by the .mp4
// of the same name, as the web playgrounds do.
class VideoChannel {
public:
    VideoChannel() = default;
    VideoChannel(const VideoChannel&) = delete;
    VideoChannel& operator=(const VideoChannel&) = delete;
    ~VideoChannel();

    // Opens the input's video, or for a webcam the camera when `camera` is set (not while frames
    // are rendered to files). False with a message naming the input by `place` ("Image,
    // iChannel0") and every file tried and why it could not be played (missing: every folder
    // searched). A webcam that cannot be opened is no failure:
    // the channel reads as empty, and one line on the error stream, led by `place`, says why.
    // Needs the rendering context current.
    bool open(const ChannelInput& input, const TextureSources& sources, const TextureLimits& limits, bool camera,
              const std::string& place, std::string& error);
    // Shows the picture for `seconds` of program time, uploading it when it is new; iChannelTime
    // is then the position in the video. With `wait`, exactly that picture (frames rendered to
    // files); without, the best decoded so far. A decoder that fails midway is said in one line;
    // the last good picture stays.
    void show(double seconds, bool wait);
    // What the channel reads; null for a webcam without a camera, which reads as empty.
    const ChannelTexture* texture() const;
    // Stops decoding and deletes the texture; calling it again does nothing.
    void release();

private:
    bool openFile(const ChannelInput& input, const TextureSources& sources, const TextureLimits& limits,
                  const std::string& place, std::string& error);

    std::unique_ptr<VideoStream> stream;
    VideoTexture picture;
    ChannelTexture channel;
    std::string played;  // the file
    std::string subject; // what messages call it: Video "FILE", or The camera
    float position = 0.0f;
};

} // namespace tovrel
