#pragma once

#include "capture/Image.h"
#include "capture/PngFile.h"

#include <condition_variable>
#include <cstddef>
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
    // Pictures that stand alone, such as screenshots: a submit that finds the queue full is
    // refused, and after a failed file the next ones are still written.
    separate,
    // A numbered sequence, such as the frames of a video: a submit waits for room, so that no
    // frame is lost, and the first failure ends the sequence: the images still queued are dropped
    // and every later submit is refused, so that only the complete files before the gap remain.
    sequence,
};

// Encodes and writes images on a thread of its own, in the order they were submitted, so that
// the frame that submits one only hands its pixels over. At most `capacity` images wait besides
// the one being written. The thread starts with the first submit; nothing is thrown from it or
// across it: every outcome comes back through takeResults().
class ImageWriter {
public:
    static const std::size_t capacity = 8;

    // Writes one image to a path; false with a message when it cannot.
    using WriteFunction = std::function<bool(const std::string& path, const Image& image, std::string& error)>;

    explicit ImageWriter(WriterMode mode, WriteFunction write = writePngFile);
    // Finishes, if finish() has not been called.
    ~ImageWriter();

    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Hands the image over, to be written at `path`. False when the writer does not take it: the
    // queue is full (separate), the sequence has ended in a failure, or the writer has finished.
    bool submit(const std::string& path, Image image);
    // Waits until every image taken has been written (or dropped after a failure in a sequence),
    // and ends the thread; later submits are refused. The writing needs GDI+, so the owner calls
    // this before GDI+ is shut down: from shutdown(), which run() calls on every way out once the
    // window exists, before it stops GDI+.
    void finish();
    // The outcomes since the previous call, in the order of the submits.
    std::vector<WriteResult> takeResults();

private:
    struct Job {
        std::string path;
        Image image;
    };

    void work();

    const WriterMode mode;
    const WriteFunction write;
    std::mutex mutex;
    // Signalled when a job is queued or the writer finishes; the thread waits on it.
    std::condition_variable jobQueued;
    // Signalled when a job has left the queue or a sequence has failed; submits wait on it.
    std::condition_variable roomMade;
    std::deque<Job> queue;
    std::vector<WriteResult> results;
    bool finishing = false;
    bool sequenceFailed = false;
    std::thread thread;
};

} // namespace tovrel
