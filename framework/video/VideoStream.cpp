#include "video/VideoStream.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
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
// How long a decoder may take to open a file or to give a picture waited for.
const std::chrono::seconds answerTime(20);
// How long a stream that stops waits for its thread before it leaves it behind.
const std::chrono::seconds stopTime(2);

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

struct VideoStream::Shared {
    std::mutex mutex;
    std::condition_variable decoderWake; // space for a picture, a seek, or the end
    std::condition_variable pictureReady; // opened, a picture, a failure, or the thread's end
    // All of what follows is the lock's.
    VideoFormat format;
    bool opened = false;
    bool openedWell = false;
    std::string openFailure;
    bool stopping = false;
    bool finished = false;
    bool failed = false;
    bool failureTaken = false;
    std::string failure;
    std::deque<VideoPicture> ready; // in time order
    std::vector<VideoPicture> spares;
    double position = 0.0; // the time asked for last
    bool seekWanted = false;
    double seekTo = 0.0;
    std::uint64_t seeks = 0; // seeks asked for so far: a picture decoded before the last is stale

    void run(const Source& source);
    void decode(VideoReader& reader, bool camera);
    void fail(const std::string& reason);
    // A picture to decode into, with its bytes kept from an earlier use.
    VideoPicture spare();
    void recycle(VideoPicture& picture);
};

VideoStream::~VideoStream()
{
    if (!shared)
        return;
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->stopping = true;
    shared->decoderWake.notify_all();
    const bool ended = shared->pictureReady.wait_for(lock, stopTime, [this] { return shared->finished; });
    lock.unlock();
    if (ended)
        thread.join();
    else
        thread.detach();
}

bool VideoStream::openFile(const std::string& path, int maxSide, bool bottomUp, std::string& reason)
{
    return open({false, path, maxSide, maxSide, bottomUp}, reason);
}

bool VideoStream::openCamera(int maxWidth, int maxHeight, bool bottomUp, std::string& reason)
{
    return open({true, std::string(), maxWidth, maxHeight, bottomUp}, reason);
}

bool VideoStream::open(const Source& source, std::string& reason)
{
    live = source.camera;
    shared = std::make_shared<Shared>();
    try {
        const std::shared_ptr<Shared> state = shared;
        thread = std::thread([state, source] { state->run(source); });
    } catch (const std::system_error&) {
        shared.reset();
        reason = "cannot be played: no thread can be made to decode it";
        return false;
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->pictureReady.wait_for(lock, answerTime, [this] { return shared->opened; })) {
        reason = "cannot be played: Windows took more than " + std::to_string(answerTime.count()) +
                 " s to open it, and gave no answer";
        return false;
    }
    format_ = shared->format;
    reason = shared->openFailure;
    return shared->openedWell;
}

void VideoStream::Shared::run(const Source& source)
{
    const bool camera = source.camera;
    {
        const ComScope com;
        VideoReader reader;
        std::string reason;
        VideoPicture first;
        bool ok = false;
        try {
            ok = camera ? reader.openCamera(source.maxWidth, source.maxHeight, source.bottomUp, reason)
                        : reader.openFile(source.path, source.maxWidth, source.bottomUp, reason);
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
            format = reader.format();
            opened = true;
            openedWell = ok;
            openFailure = reason;
            if (ok)
                ready.push_back(std::move(first));
        }
        pictureReady.notify_all();
        if (ok) {
            try {
                decode(reader, camera);
            } catch (const std::exception& error) {
                fail(std::string("cannot be decoded further: ") + error.what());
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    pictureReady.notify_all();
}

void VideoStream::Shared::decode(VideoReader& reader, bool camera)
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

void VideoStream::Shared::fail(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
        failure = reason;
    }
    pictureReady.notify_all();
}

VideoPicture VideoStream::Shared::spare()
{
    if (spares.empty())
        return VideoPicture();
    VideoPicture picture = std::move(spares.back());
    spares.pop_back();
    return picture;
}

void VideoStream::Shared::recycle(VideoPicture& picture)
{
    if (!picture.bytes.empty())
        spares.push_back(std::move(picture));
    picture = VideoPicture();
}

const VideoPicture* VideoStream::pictureAt(double seconds, bool wait)
{
    Shared& s = *shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (live) {
        if (s.ready.empty())
            return nullptr;
        s.recycle(shown);
        shown = std::move(s.ready.front());
        s.ready.pop_front();
        return &shown;
    }
    // Time going back (a restart) or far ahead is reached by winding the reader.
    const double newest = s.ready.empty() ? shown.time : s.ready.back().time;
    const bool wind = anyShown && !s.failed && (seconds + sameTime < s.position || seconds > newest + farAhead);
    s.position = seconds;
    if (wind) {
        for (VideoPicture& picture : s.ready)
            s.recycle(picture);
        s.ready.clear();
        s.seekWanted = true;
        s.seekTo = seconds;
        ++s.seeks;
        shownStale = true;
    }
    s.decoderWake.notify_all();
    for (;;) {
        while (s.ready.size() >= 2 && s.ready[1].time <= seconds + sameTime) {
            s.recycle(s.ready.front());
            s.ready.pop_front();
        }
        // The picture for the time is known once a later one follows it.
        const bool known = s.ready.size() >= 2 || (!s.ready.empty() && s.ready.front().time > seconds + sameTime);
        if (wait && !known && !s.failed && !s.finished) {
            s.decoderWake.notify_all();
            if (s.pictureReady.wait_for(lock, answerTime) == std::cv_status::timeout && !s.failed) {
                s.failed = true;
                s.failure = "stopped answering: Windows gave no picture for " + std::to_string(answerTime.count()) +
                            " s";
            }
            continue;
        }
        if (s.ready.empty() || (s.ready.front().time > seconds + sameTime && anyShown && !shownStale))
            return nullptr;
        s.recycle(shown);
        shown = std::move(s.ready.front());
        s.ready.pop_front();
        anyShown = true;
        shownStale = false;
        s.decoderWake.notify_all();
        return &shown;
    }
}

bool VideoStream::takeFailure(std::string& reason)
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (!shared->failed || shared->failureTaken)
        return false;
    shared->failureTaken = true;
    reason = shared->failure;
    return true;
}

} // namespace tovrel
