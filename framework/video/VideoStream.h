#pragma once

#include "video/VideoReader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
class VideoStream {
public:
    VideoStream() = default;
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Opens the file or the camera on the decoding thread (VideoReader) and waits for its first
    // picture; decoding goes on from there. False with the reason, to follow "it", when it cannot
    // be opened or yields no picture.
    bool openFile(const std::string& path, int maxSide, std::string& reason);
    bool openCamera(int maxWidth, int maxHeight, std::string& reason);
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
    bool open(bool camera, const std::string& path, int maxWidth, int maxHeight, std::string& reason);
    void run(bool camera, std::string path, int maxWidth, int maxHeight);
    void decode(VideoReader& reader, bool camera);
    void fail(const std::string& reason);
    // A picture to decode into, with its bytes kept from an earlier use; under the lock.
    VideoPicture spare();
    void recycle(VideoPicture& picture);

    std::thread thread;
    std::mutex mutex;
    std::condition_variable decoderWake; // space for a picture, a seek, or the end
    std::condition_variable pictureReady;
    // What follows is the lock's.
    VideoFormat format_;
    bool opened = false;
    bool openedWell = false;
    std::string openFailure;
    bool stopping = false;
    bool failed = false;
    bool failureTaken = false;
    std::string failure;
    std::deque<VideoPicture> ready; // in time order
    std::vector<VideoPicture> spares;
    double position = 0.0;     // the time asked for last
    bool seekWanted = false;
    double seekTo = 0.0;
    std::uint64_t seeks = 0;   // seeks asked for so far: a picture decoded before the last is stale
    bool live = false;
    // The drawing thread's own.
    VideoPicture shown;
    bool anyShown = false;
    bool shownStale = false; // a seek went elsewhere; the next picture ready is shown whatever its time
};

} // namespace tovrel
