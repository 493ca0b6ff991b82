#include "capture/RenderToFiles.h"

#include "capture/Folders.h"
#include "capture/ImageWriter.h"
#include "capture/RawFrames.h"
#include "capture/RenderProgress.h"
#include "gl/Framebuffer.h"
#include "gl/GLErrors.h"
#include "gl/PixelPackRing.h"

#include <cstdint>

namespace tovrel {

namespace {

// A 32-bit process has 2 GiB of address space: the frames in the writer's queue, the one being
// written and the one being read back must fit well inside it. The writer's spare image buffers
// and its threads' encoding buffers come on top, up to about as much again (some 1.3 GB at the
// largest size allowed), which the bound leaves room for.
const std::uint64_t mostFrameMemory = 512ull << 20;
const std::uint64_t framesHeld = ImageWriter::capacity + 2;

// Frame n is read back while frames n + 1 and n + 2 are drawn.
const int readBackDepth = 3;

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

// Where the output goes, checked before anything is drawn: standard output as it is, or a
// folder that is made, and emptied of old frames when asked to.
bool outputReady(const RenderJob& job, HANDLE& output, std::string& error)
{
    if (job.toStandardOutput())
        return standardOutputForFrames(output, error);
    return folderFree(job, error) && createFolders(job.folder, error) &&
           (!job.overwrite || removeFrameFiles(job.folder, error));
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

// The name of frame n for the writer: its file, or the frame itself on standard output.
std::string frameName(const RenderJob& job, int n)
{
    return job.toStandardOutput() ? "frame " + std::to_string(n) : frameFileName(job.folder, n);
}

class FrameLoop {
public:
    FrameLoop(const RenderJob& renderJob, ImageWriter& imageWriter)
        : job(renderJob),
          writer(imageWriter)
    {
    }

    // Draws, reads back and hands over every frame; false with a message at the first failure.
    bool run(PixelPackRing& ring, const std::function<void(int frame)>& drawFrame, RenderProgress& progress,
             std::string& error)
    {
        // What was flagged while setting up (a vertex shader without the position input, say) is
        // not a frame's: from here on, each read-back sees the errors of its frame's drawing.
        clearGLErrors();
        for (int n = 0; n < job.frames; ++n) {
            ring.bindNext();
            drawFrame(n);
            if (!ring.start(error))
                return false;
            if (ring.full() && !handOver(ring, error))
                return false;
            progress.update(handedOver);
        }
        while (ring.pending() > 0) {
            if (!handOver(ring, error))
                return false;
        }
        writer.finish();
        return !anyFailure(writer.takeResults(), error);
    }

    int framesHandedOver() const { return handedOver; }

private:
    // The oldest frame read back goes to the writer; false when it fails or has ended in a failure.
    bool handOver(PixelPackRing& ring, std::string& error)
    {
        Image image = writer.blankImage(ring.width(), ring.height());
        if (!ring.take(image.pixels.data(), error))
            return false;
        if (!writer.submit(frameName(job, handedOver), std::move(image))) {
            writer.finish();
            anyFailure(writer.takeResults(), error);
            return false;
        }
        ++handedOver;
        return true;
    }

    const RenderJob& job;
    ImageWriter& writer;
    int handedOver = 0;
};

std::string outputName(const RenderJob& job)
{
    if (job.toStandardOutput())
        return "standard output";
    const std::string first = frameFileName(job.folder, 0);
    const std::string last = frameFileName(job.folder, job.frames - 1);
    return job.frames == 1 ? first : first + " to " + last.substr(job.folder.size() + 1);
}

} // namespace

int renderToFiles(const RenderJob& job, const std::function<void(int frame)>& drawFrame,
                  const std::function<void(const std::string& line)>& report)
{
    std::string error;
    HANDLE output = nullptr;
    if (!sizeFits(job, error) || (job.toStandardOutput() && !outputReady(job, output, error))) {
        report(error + "\n");
        return 2;
    }
    // The site draws without multisampling, and a pass covers every pixel with one quad whose
    // samples would all be of one colour: frames are drawn single-sampled, straight into the
    // ring that reads them back.
    PixelPackRing ring;
    if (!ring.create(job.width, job.height, readBackDepth, error)) {
        report(error + "\n");
        return 1;
    }
    if (!job.toStandardOutput() && !outputReady(job, output, error)) {
        ring.release();
        report(error + "\n");
        return 2;
    }

    const bool raw = job.toStandardOutput();
    ImageWriter writer(WriterMode::sequence, raw ? ImageWriter::EncodeFunction(encodeRawFrame) : encodePng,
                       raw ? rawFrameStore(output) : ImageWriter::StoreFunction(writeWholeFile));
    RenderProgress progress(job.frames, job.progressInPlace, report);
    FrameLoop loop(job, writer);
    const bool written = loop.run(ring, drawFrame, progress, error);
    ring.release();
    if (!written) {
        // What is still queued goes before the message, so that the output holds no more than it says.
        writer.finish();
        progress.interrupt();
        report(error + "\n");
        return 1;
    }
    progress.finish(loop.framesHandedOver(), outputName(job));
    return 0;
}

} // namespace tovrel
