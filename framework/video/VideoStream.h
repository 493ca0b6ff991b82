#pragma once

#include "video/VideoReader.h"

#include <memory>
#include <string>
#include <thread>

namespace tovrel {

// A video decoded on a thread of its own, a picture or two ahead of where it is shown, so that the
// thread that draws only takes pictures and uploads them. It plays on in loops: past the video's
// length L, the time t shows what t - nL shows, and pictures carry their time in the loops (nL
// plus their place in the file), so time only grows while it plays.
//
// Pictures behind the position shown are still decoded (the next ones are made from them) but
// only the latest of them is kept: late pictures are dropped, never queued up. A time earlier than
// the picture shown (a restart) or far beyond those decoded winds the reader there, and it decodes
// forward from the key picture before it to the one for that time. So at most a few pictures are
// in memory, however long the video.
//
// A camera plays live: its newest picture, whatever the time.
//
// A decoder that does not answer (Wine's, given some broken files, never returns from opening
// them) is given up on: opening waits at most 20 s, and so does a picture waited for; the stream
// then counts as failed, and its thread is left to end by itself.
class VideoStream {
public:
    VideoStream() = default;
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Opens the file or the camera on the decoding thread (VideoReader, which makes pictures
    // RGBA there, bottom row first when `bottomUp`) and waits for its first picture; decoding goes
    // on from there. False with the reason, to follow "it", when it cannot be opened or yields no
    // picture.
    bool openFile(const std::string& path, int maxSide, bool bottomUp, std::string& reason);
    bool openCamera(int maxWidth, int maxHeight, bool bottomUp, std::string& reason);
    const VideoFormat& format() const { return format_; }

    // The picture to show at `seconds` of play; null while the picture taken last is still the
    // one. With `wait` it waits for the decoder to have exactly that picture (the last one whose
    // time is not after `seconds`), so that the same times give the same pictures; without, it
    // takes the best of those ready and never waits. Stays valid until the next call.
    const VideoPicture* pictureAt(double seconds, bool wait);
    // True, once, with the reason to follow "it", after decoding failed midway; the picture shown
    // last stays.
    bool takeFailure(std::string& reason);

private:
    // What the decoding thread and the drawing thread share. The decoding thread keeps it alive
    // too, so that a thread stuck in the decoder can be left behind.
    struct Shared;

    struct Source {
        bool camera;
        std::string path;
        int maxWidth;
        int maxHeight;
        bool bottomUp;
    };
    bool open(const Source& source, std::string& reason);

    std::shared_ptr<Shared> shared;
    std::thread thread;
    VideoFormat format_;
    bool live = false;
    // The drawing thread's own.
    VideoPicture shown;
    bool anyShown = false;
    bool shownStale = false; // a seek went elsewhere; the next picture ready is shown whatever its time
};

} // namespace tovrel
