#include "capture/RenderToFiles.h"

#include "capture/Folders.h"
#include "capture/ImageWriter.h"
#include "gl/Framebuffer.h"
#include "gl/GLErrors.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace tovrel {

namespace {

// A 32-bit process has 2 GiB of address space: the frames in the writer's queue, the one being
// written and the one being read back must fit well inside it.
const std::uint64_t mostFrameMemory = 512ull << 20;
const std::uint64_t framesHeld = ImageWriter::capacity + 2;

// Seconds since `start` on the performance counter.
double secondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string progressLine(int done, int frames, double seconds)
{
    char line[96];
    std::snprintf(line, sizeof line, "frame %d of %d, %.1f frames per second\n", done, frames,
                  seconds > 0.0 ? done / seconds : 0.0);
    return line;
}

// The size checks that need the driver's limits: exit code 2, like the command line's own.
bool sizeFits(const RenderJob& job, std::string& error)
{
    const int largest = maxRenderbufferSize();
    if (job.width > largest || job.height > largest) {
        error = "--size " + std::to_string(job.width) + "x" + std::to_string(job.height) +
                " is larger than the driver's largest renderbuffer, " + std::to_string(largest) + " pixels a side";
        return false;
    }
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(job.width) * static_cast<std::uint64_t>(job.height) * 4;
    if (frameBytes * framesHeld > mostFrameMemory) {
        error = "--size " + std::to_string(job.width) + "x" + std::to_string(job.height) +
                " is too large: " + std::to_string(framesHeld) + " frames of it would take more than " +
                std::to_string(mostFrameMemory >> 20) + " MiB";
        return false;
    }
    return true;
}

// Frames of an earlier render would stand beside the new ones, and a video made of the folder
// would mix them: such a folder is taken only when they are to be removed.
bool folderFree(const RenderJob& job, std::string& error)
{
    if (job.overwrite)
        return true;
    const std::vector<std::string> old = frameFilesIn(job.folder);
    if (old.empty())
        return true;
    error = "The folder \"" + job.folder + "\" holds " + std::to_string(old.size()) +
            " frame-*.png files of an earlier render: give --overwrite to remove them first, or another folder";
    return false;
}

// The first failure among the writer's results, or nothing.
bool anyFailure(const std::vector<WriteResult>& results, std::string& error)
{
    for (const WriteResult& result : results) {
        if (!result.error.empty()) {
            error = result.error;
            return true;
        }
    }
    return false;
}

// Draws, reads back and hands over every frame; false with a message at the first failure.
bool renderFrames(const RenderJob& job, Framebuffer& target, ImageWriter& writer,
                  const std::function<void(int frame)>& drawFrame, const std::function<void(const std::string&)>& report,
                  std::string& error)
{
    // What was flagged while setting up (a vertex shader without the position input, say) is not
    // a frame's: from here on, each read-back sees the errors of its frame's drawing.
    clearGLErrors();
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    double reported = 0.0;
    for (int n = 0; n < job.frames; ++n) {
        target.bind();
        drawFrame(n);
        Image image;
        if (!target.read(image, error))
            return false;
        if (!writer.submit(frameFileName(job.folder, n), std::move(image)))
            break;
        const double seconds = secondsSince(start);
        if (seconds - reported >= 1.0) {
            reported = seconds;
            report(progressLine(n + 1, job.frames, seconds));
        }
    }
    writer.finish();
    if (anyFailure(writer.takeResults(), error))
        return false;
    report(progressLine(job.frames, job.frames, secondsSince(start)));
    return true;
}

} // namespace

int renderToFiles(const RenderJob& job, const std::function<void(int frame)>& drawFrame,
                  const std::function<void(const std::string& line)>& report)
{
    std::string error;
    if (!sizeFits(job, error) || !folderFree(job, error)) {
        report(error + "\n");
        return 2;
    }
    Framebuffer target;
    if (!target.create(job.width, job.height, windowSamples(), error)) {
        report(error + "\n");
        return 1;
    }
    if (!createFolders(job.folder, error) || (job.overwrite && !removeFrameFiles(job.folder, error))) {
        target.release();
        report(error + "\n");
        return 2;
    }

    ImageWriter writer(WriterMode::sequence);
    const bool written = renderFrames(job, target, writer, drawFrame, report, error);
    target.release();
    if (!written) {
        // What is still queued goes before the message, so that the folder holds no more than it says.
        writer.finish();
        report(error + "\n");
        return 1;
    }
    return 0;
}

} // namespace tovrel
