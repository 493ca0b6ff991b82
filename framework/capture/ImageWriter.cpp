/*
 * Encodes images in parallel on worker threads and stores the files one at a time in the order of
 * submission. submit numbers each job and queues it; a worker encodes it without the lock, then
 * waits until nextToStore reaches its number. Outcomes gather in results, with an event that stays
 * signalled until takeResults empties them. One mutex guards the queue, the counters, the flags,
 * the results and the spare buffers. finish lets the workers empty the queue before it joins them.
 */
#include "capture/ImageWriter.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace tovrel {

namespace {

std::string cannotWrite(const std::string& path, const std::string& reason)
{
    return "Cannot write \"" + path + "\": " + reason;
}

// One for each processor but one, which is left to the thread that draws; more than the writer
// holds images would have none to encode.
unsigned defaultThreads(std::size_t imagesHeld)
{
    // The processor count may be reported as 0, which still gives one thread. With 8 processors, a
    // writer that holds 4 images gets 4 threads, and one that holds 8 gets 7.
    const unsigned processors = std::thread::hardware_concurrency();
    const unsigned most = static_cast<unsigned>(imagesHeld);
    return std::min(most, std::max(1u, processors > 1 ? processors - 1 : 1u));
}

} // namespace

// limit is declared before threadCount and so is set first, as defaultThreads needs it. A wish for
// 0 images becomes 1, and one for 20 becomes 8.
ImageWriter::ImageWriter(WriterMode writerMode, EncodeFunction encoder, StoreFunction storer, unsigned threadsWanted,
                         std::size_t imagesHeld)
    : mode(writerMode),
      limit(std::max<std::size_t>(1, std::min(imagesHeld, capacity))),
      encode(std::move(encoder)),
      store(std::move(storer)),
      threadCount(threadsWanted > 0 ? threadsWanted : defaultThreads(limit)),
      resultsEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
}

ImageWriter::~ImageWriter()
{
    finish();
    if (resultsEvent != nullptr)
        CloseHandle(resultsEvent);
}

Image ImageWriter::blankImage(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        recycling = true;
        // Spare buffers of another size are discarded on the way, so that those of an earlier
        // image size do not linger.
        while (!spareBuffers.empty() && image.pixels.size() != size) {
            image.pixels = std::move(spareBuffers.back());
            spareBuffers.pop_back();
        }
    }
    if (image.pixels.size() != size)
        image.pixels.resize(size);
    return image;
}

bool ImageWriter::submit(const std::string& path, Image image)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto full = [this] { return queue.size() + inProgress >= limit; };
    // A failure or finish also ends the wait, since room alone might not come; the test below then
    // refuses the image.
    if (mode == WriterMode::sequence)
        jobDone.wait(lock, [&] { return !full() || sequenceFailed || finishing; });
    if (finishing || sequenceFailed || full())
        return false;
    // Started under the lock, so the new threads wait for the mutex until the job is queued.
    if (threads.empty()) {
        try {
            for (unsigned i = 0; i < threadCount; ++i)
                threads.emplace_back(&ImageWriter::work, this);
        } catch (const std::system_error& failure) {
            // Those that did start do the work.
            if (threads.empty()) {
                addResult({path, std::string("Cannot start a thread to write images: ") + failure.what()});
                return false;
            }
        }
    }
    queue.push_back(Job{nextNumber++, path, std::move(image)});
    jobQueued.notify_one();
    return true;
}

void ImageWriter::finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finishing = true;
    }
    jobQueued.notify_all();
    jobDone.notify_all();
    for (std::thread& thread : threads) {
        if (thread.joinable())
            thread.join();
    }
}

std::vector<WriteResult> ImageWriter::takeResults()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<WriteResult> taken;
    taken.swap(results);
    // Reset under the lock that addResult's callers hold, so that the signal for a newer outcome
    // is not wiped out.
    if (resultsEvent != nullptr)
        ResetEvent(resultsEvent);
    return taken;
}

void ImageWriter::addResult(WriteResult result)
{
    results.push_back(std::move(result));
    if (resultsEvent != nullptr)
        SetEvent(resultsEvent);
}

void ImageWriter::work()
{
    // Kept from one image to the next, so that its memory is mapped in once (see EncodeFunction).
    std::vector<std::uint8_t> file;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        jobQueued.wait(lock, [this] { return !queue.empty() || finishing; });
        // Finishing alone does not end a thread: queued jobs are still taken first.
        if (queue.empty())
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        // Counted in the same locked step as the removal from the queue, so the sum that submit
        // compares with the limit does not dip.
        ++inProgress;

        lock.unlock();
        file.clear();
        std::string reason;
        bool encoded = false;
        try {
            // An exception that left the thread's function would end the program, so it becomes
            // the reason for this image.
            encoded = encode(job.image, file, reason);
        } catch (const std::exception& failure) {
            reason = failure.what();
        }
        // The pixels are kept for a blank image, or let go without the lock held.
        std::vector<std::uint8_t> pixels = std::move(job.image.pixels);
        job.image = Image();
        lock.lock();
        if (recycling && spareBuffers.size() < limit) {
            spareBuffers.push_back(std::move(pixels));
        } else {
            lock.unlock();
            pixels = std::vector<std::uint8_t>();
            lock.lock();
        }

        // Files are written in the order of the submits: each waits for the one before it.
        jobDone.wait(lock, [&] { return nextToStore == job.number; });
        if (!sequenceFailed) {
            // Storing without the lock keeps submits moving. No other file is stored meanwhile,
            // because nextToStore rises only afterwards.
            lock.unlock();
            WriteResult result{job.path, std::string()};
            if (!encoded) {
                result.error = cannotWrite(job.path, reason.empty() ? "it cannot be encoded." : reason);
            } else {
                try {
                    if (!store(job.path, file, result.error) && result.error.empty())
                        result.error = cannotWrite(job.path, "it cannot be stored.");
                } catch (const std::exception& failure) {
                    result.error = cannotWrite(job.path, failure.what());
                }
            }
            lock.lock();

            const bool failed = !result.error.empty();
            addResult(std::move(result));
            if (failed && mode == WriterMode::sequence) {
                sequenceFailed = true;
                // The dropped jobs have higher numbers than those in progress, so no turn is left
                // hanging. If 5 fails while 6 is being encoded and 7 is queued, 7 goes, and 6
                // still gets its turn but is not stored.
                queue.clear();
            }
        }
        ++nextToStore;
        --inProgress;
        // All are woken because the waiters differ: only one worker's turn has come, and a submit
        // may be waiting for room.
        jobDone.notify_all();
    }
}

} // namespace tovrel
