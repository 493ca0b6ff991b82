#include "video/VideoStream.h"

#include <windows.h>

#include <cmath>
#include <exception>
#include <system_error>

namespace tovrel {

namespace {

// How many pictures are decoded ahead of the one shown.
const std::size_t picturesAhead = 2;
// A picture's time and the time asked for are taken as equal this close, so that a frame drawn
// exactly when a picture begins shows it although the file rounds its times to 100 ns units.
const double sameTime = 0.0005;
// A time this far beyond the newest picture decoded is reached by winding, not by decoding forward.
const double farAhead = 2.0;

struct ComScope {
    ComScope() : started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComScope()
    {
        if (started)
            CoUninitialize();
    }
    bool started;
};

} // namespace

VideoStream::~VideoStream()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    decoderWake.notify_all();
    if (thread.joinable())
        thread.join();
}

bool VideoStream::openFile(const std::string& path, int maxSide, std::string& reason)
{
    return open(false, path, maxSide, maxSide, reason);
}

bool VideoStream::openCamera(int maxWidth, int maxHeight, std::string& reason)
{
    return open(true, std::string(), maxWidth, maxHeight, reason);
}

bool VideoStream::open(bool camera, const std::string& path, int maxWidth, int maxHeight, std::string& reason)
{
    live = camera;
    try {
        thread = std::thread(&VideoStream::run, this, camera, path, maxWidth, maxHeight);
    } catch (const std::system_error&) {
        reason = "cannot be played: no thread can be made to decode it";
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex);
    pictureReady.wait(lock, [this] { return opened; });
    reason = openFailure;
    return openedWell;
}

void VideoStream::run(bool camera, std::string path, int maxWidth, int maxHeight)
{
    const ComScope com;
    VideoReader reader;
    std::string reason;
    VideoPicture first;
    bool ok = false;
    try {
        ok = camera ? reader.openCamera(maxWidth, maxHeight, reason) : reader.openFile(path, maxWidth, reason);
        if (ok) {
            const VideoReader::Read read = reader.read(first, reason);
            ok = read == VideoReader::Read::picture;
            if (read == VideoReader::Read::end)
                reason = "has no pictures";
        }
    } catch (const std::exception& error) {
        ok = false;
        reason = std::string("cannot be played: ") + error.what();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        format_ = reader.format();
        opened = true;
        openedWell = ok;
        openFailure = reason;
        if (ok)
            ready.push_back(std::move(first));
    }
    pictureReady.notify_all();
    if (!ok)
        return;
    try {
        decode(reader, camera);
    } catch (const std::exception& error) {
        fail(std::string("cannot be decoded further: ") + error.what());
    }
}

void VideoStream::decode(VideoReader& reader, bool camera)
{
    const double length = reader.format().duration;
    std::int64_t loop = 0;
    std::uint64_t seeksSeen = 0;
    int emptyLoops = 0;
    std::string reason;
    for (;;) {
        VideoPicture picture;
        bool seeking = false;
        double target = 0.0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            decoderWake.wait(lock, [&] { return stopping || seekWanted || camera || ready.size() < picturesAhead; });
            if (stopping)
                return;
            seeking = seekWanted;
            seekWanted = false;
            target = seekTo;
            seeksSeen = seeks;
            picture = spare();
        }
        if (seeking) {
            loop = static_cast<std::int64_t>(std::floor(target / length));
            if (!reader.seek(target - static_cast<double>(loop) * length, reason)) {
                fail(reason);
                return;
            }
        }
        const VideoReader::Read read = reader.read(picture, reason);
        if (read == VideoReader::Read::failed) {
            fail(reason);
            return;
        }
        if (read == VideoReader::Read::end) {
            // Played to its end: on from the start, one length later. A file that ends again at
            // once holds no pictures any more.
            if (++emptyLoops > 2) {
                fail("has no pictures from its start on");
                return;
            }
            ++loop;
            if (!reader.seek(0.0, reason)) {
                fail(reason);
                return;
            }
            std::lock_guard<std::mutex> lock(mutex);
            recycle(picture);
            continue;
        }
        // What lies beyond the length the file gives is not played, so that loops never overlap.
        if (!camera && picture.time >= length) {
            std::lock_guard<std::mutex> lock(mutex);
            recycle(picture);
            continue;
        }
        emptyLoops = 0;
        picture.time += static_cast<double>(loop) * length;

        std::lock_guard<std::mutex> lock(mutex);
        if (seeks != seeksSeen) {
            // Decoded for a time that is no longer wanted.
            recycle(picture);
            continue;
        }
        // Only the newest picture is kept of those behind the time shown, and of a camera's.
        if (!ready.empty() && (camera || picture.time <= position + sameTime)) {
            recycle(ready.back());
            ready.back() = std::move(picture);
        } else {
            ready.push_back(std::move(picture));
        }
        pictureReady.notify_all();
    }
}

void VideoStream::fail(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
        failure = reason;
    }
    pictureReady.notify_all();
}

VideoPicture VideoStream::spare()
{
    if (spares.empty())
        return VideoPicture();
    VideoPicture picture = std::move(spares.back());
    spares.pop_back();
    return picture;
}

void VideoStream::recycle(VideoPicture& picture)
{
    if (!picture.bytes.empty())
        spares.push_back(std::move(picture));
    picture = VideoPicture();
}

const VideoPicture* VideoStream::pictureAt(double seconds, bool wait)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (live) {
        if (ready.empty())
            return nullptr;
        recycle(shown);
        shown = std::move(ready.front());
        ready.pop_front();
        return &shown;
    }
    // Time going back (a restart) or far ahead is reached by winding the reader.
    const double newest = ready.empty() ? shown.time : ready.back().time;
    const bool wind = anyShown && !failed && (seconds + sameTime < position || seconds > newest + farAhead);
    position = seconds;
    if (wind) {
        for (VideoPicture& picture : ready)
            recycle(picture);
        ready.clear();
        seekWanted = true;
        seekTo = seconds;
        ++seeks;
        shownStale = true;
    }
    decoderWake.notify_all();
    for (;;) {
        while (ready.size() >= 2 && ready[1].time <= seconds + sameTime) {
            recycle(ready.front());
            ready.pop_front();
        }
        // The picture for the time is known once a later one follows it.
        const bool known = ready.size() >= 2 || (!ready.empty() && ready.front().time > seconds + sameTime);
        if (wait && !known && !failed) {
            decoderWake.notify_all();
            pictureReady.wait(lock);
            continue;
        }
        if (ready.empty() || (ready.front().time > seconds + sameTime && anyShown && !shownStale))
            return nullptr;
        recycle(shown);
        shown = std::move(ready.front());
        ready.pop_front();
        anyShown = true;
        shownStale = false;
        decoderWake.notify_all();
        return &shown;
    }
}

bool VideoStream::takeFailure(std::string& reason)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!failed || failureTaken)
        return false;
    failureTaken = true;
    reason = failure;
    return true;
}

} // namespace tovrel
