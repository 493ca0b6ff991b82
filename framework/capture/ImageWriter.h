#pragma once

#include "base/Image.h"
#include "capture/PngFile.h"
#include "capture/WholeFile.h"

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovrel {

// What became of one image handed to an ImageWriter.
struct WriteResult {
    std::string path;
    // Empty when the file was written; else the message.
    std::string error;
};

// How an ImageWriter meets a full queue and a file that cannot be written.
enum class WriterMode {
    // Pictures that stand alone, such as screenshots: a submit that finds the writer full is
    // refused, and after a failed file the next ones are still written.
    separate,
    // A numbered sequence, such as the frames of a video: a submit waits for room, so that no
    // frame is lost, and the first failure ends the sequence: the images after it are dropped and
    // every later submit is refused, so that only the complete files before the gap remain.
    sequence,
};

// Encodes and writes images on threads of its own, so that the frame that submits one only hands
// its pixels over. Several images are encoded side by side (encoding is what takes the time), but
// the files are written strictly in the order of the submits. At most `capacity` images, or
// fewer as the owner asks (large ones), are held at once, waiting or being encoded. The threads start with the first submit; nothing is thrown
// from them or across them: every outcome comes back through takeResults().
class ImageWriter {
public:
    static constexpr std::size_t capacity = 8;

    // Turns an image into a file's bytes; false with the reason when it cannot. `file` comes
    // empty, but with the room of the thread's file before, which it may use as working space.
    using EncodeFunction = std::function<bool(const Image& image, std::vector<std::uint8_t>& file, std::string& error)>;
    // Writes the bytes at a path; false with a message naming the path when it cannot.
    using StoreFunction =
        std::function<bool(const std::string& path, const std::vector<std::uint8_t>& file, std::string& error)>;

    // PNG files by default (encodePng, writeWholeFile), with one encoding thread for each
    // processor but one, from one to `imagesHeld`, the most images held at once (1 to capacity).
    explicit ImageWriter(WriterMode writerMode, EncodeFunction encoder = encodePng,
                         StoreFunction storer = writeWholeFile, unsigned threadsWanted = 0,
                         std::size_t imagesHeld = capacity);
    // Finishes, if finish() has not been called.
    ~ImageWriter();

    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // An image of width x height to fill and submit. Once this has been called, the writer keeps
    // the buffers of the images it has written, up to the images it holds, and hands them out here again,
    // so that a sequence allocates and clears its buffers only once: the pixels are those of an
    // earlier image then.
    Image blankImage(int width, int height);
    // Hands the image over, to be written at `path`. False when the writer does not take it: it
    // holds as many images as it may (separate), the sequence has ended in a failure, or the writer has
    // finished.
    bool submit(const std::string& path, Image image);
    // Waits until every image taken has been written (or dropped after a failure in a sequence),
    // and ends the threads; later submits are refused. The writing needs GDI+, so the owner calls
    // this before GDI+ is shut down: from shutdown(), which run() calls on every way out once the
    // window exists, before it stops GDI+.
    void finish();
    // The outcomes since the previous call, in the order of the submits.
    std::vector<WriteResult> takeResults();
    // An event that is signalled while takeResults has outcomes to give, for a thread that waits
    // on handles (an inactive window's message loop); null when it could not be made.
    HANDLE resultsWaiting() const { return resultsEvent; }

private:
    struct Job {
        std::uint64_t number;
        std::string path;
        Image image;
    };

    void work();
    // Under the lock.
    void addResult(WriteResult result);

    const WriterMode mode;
    const std::size_t limit;
    const EncodeFunction encode;
    const StoreFunction store;
    const unsigned threadCount;
    std::mutex mutex;
    // Signalled when a job is queued or the writer finishes; idle threads wait on it.
    std::condition_variable jobQueued;
    // Signalled when a file has been written or dropped: submits wait on it for room, encoded
    // jobs for their turn.
    std::condition_variable jobDone;
    std::deque<Job> queue;
    // Jobs taken from the queue whose files are not written yet.
    std::size_t inProgress = 0;
    std::uint64_t nextNumber = 0;
    std::uint64_t nextToStore = 0;
    std::vector<WriteResult> results;
    // Pixel buffers of written images, kept for blankImage once it has been called.
    std::vector<std::vector<std::uint8_t>> spareBuffers;
    bool recycling = false;
    const HANDLE resultsEvent;
    bool finishing = false;
    bool sequenceFailed = false;
    std::vector<std::thread> threads;
};

} // namespace tovrel
