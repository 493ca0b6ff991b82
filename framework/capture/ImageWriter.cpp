#include "capture/ImageWriter.h"

#include <exception>
#include <system_error>
#include <utility>

namespace tovrel {

ImageWriter::ImageWriter(WriterMode mode, WriteFunction write)
    : mode(mode),
      write(std::move(write))
{
}

ImageWriter::~ImageWriter()
{
    finish();
}

bool ImageWriter::submit(const std::string& path, Image image)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (mode == WriterMode::sequence)
        roomMade.wait(lock, [this] { return queue.size() < capacity || sequenceFailed || finishing; });
    if (finishing || sequenceFailed || queue.size() >= capacity)
        return false;
    if (!thread.joinable()) {
        try {
            thread = std::thread(&ImageWriter::work, this);
        } catch (const std::system_error& failure) {
            results.push_back({path, std::string("Cannot start the thread that writes images: ") + failure.what()});
            return false;
        }
    }
    queue.push_back(Job{path, std::move(image)});
    jobQueued.notify_one();
    return true;
}

void ImageWriter::finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finishing = true;
    }
    jobQueued.notify_one();
    roomMade.notify_all();
    if (thread.joinable())
        thread.join();
}

std::vector<WriteResult> ImageWriter::takeResults()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<WriteResult> taken;
    taken.swap(results);
    return taken;
}

void ImageWriter::work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        jobQueued.wait(lock, [this] { return !queue.empty() || finishing; });
        if (queue.empty())
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        roomMade.notify_all();

        lock.unlock();
        WriteResult result{job.path, std::string()};
        try {
            if (!write(job.path, job.image, result.error) && result.error.empty())
                result.error = "Cannot write \"" + job.path + "\".";
        } catch (const std::exception& failure) {
            result.error = "Cannot write \"" + job.path + "\": " + failure.what();
        }
        // The pixels are let go before the lock is taken again.
        job = Job();
        lock.lock();

        const bool failed = !result.error.empty();
        results.push_back(std::move(result));
        if (failed && mode == WriterMode::sequence) {
            sequenceFailed = true;
            queue.clear();
            roomMade.notify_all();
        }
    }
}

} // namespace tovrel
