#include "capture/RenderToFiles.h"

#include "capture/Folders.h"
#include "capture/ImageWriter.h"
#include "capture/RawFrames.h"
#include "capture/RenderProgress.h"
#include "gl/Framebuffer.h"
#include "gl/GLErrors.h"
#include "gl/PixelPackRing.h"

#include <algorithm>
#include <cstdint>

namespace tovrel {

namespace {

// Frame n is read back while frames n + 1 and n + 2 are drawn.
const int readBackDepth = 3;

// What is kept free of the address space beside the frames in flight: for the driver's own work
// while it draws, the threads' stacks and whatever else the program allocates.
const std::uint64_t addressSpaceKept = 384ull << 20;
// What a frame in flight takes, in frames' worth of RGBA pixels: its pixels, and on its encoding
// thread the 24-bit rows handed to the encoder, the encoder's stream and the file's bytes, each
// about a frame for a picture that does not compress.
const std::uint64_t framesPerFrameInFlight = 4;

std::string sizeText(const RenderJob& job)
{
    return std::to_string(job.width) + "x" + std::to_string(job.height);
}

// The size check that needs the driver's limits: exit code 2, like the command line's own.
bool sizeFits(const RenderJob& job, std::string& error)
{
    const int largest = maxRenderbufferSize();
    if (job.width > largest || job.height > largest) {
        error = "--size " + sizeText(job) + " is larger than the driver's largest renderbuffer, " +
                std::to_string(largest) + " pixels a side";
        return false;
    }
    return true;
}

// How many frames the writer may hold, from what is left of the address space once the target and
// the ring are made (a software driver keeps them there too), and of the memory the system can
// still commit: each takes framesPerFrameInFlight, and one more is being filled. As many as the
// writer takes at small sizes, fewer at large ones, so that the largest size the driver draws is
// written too, one frame at a time if need be; 0 when not even one fits.
std::size_t framesInFlight(const RenderJob& job)
{
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(job.width) * static_cast<std::uint64_t>(job.height) * 4;
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory))
        return 1;
    const std::uint64_t available = std::min<std::uint64_t>(memory.ullAvailVirtual, memory.ullAvailPageFile);
    if (available < addressSpaceKept + frameBytes)
        return 0;
    const std::uint64_t frames = (available - addressSpaceKept - frameBytes) / (framesPerFrameInFlight * frameBytes);
    return static_cast<std::size_t>(std::min<std::uint64_t>(frames, ImageWriter::capacity));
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
    const std::size_t held = framesInFlight(job);
    if (held == 0)
        error = "--size " + sizeText(job) + " is too large: not even one frame of it fits in the memory left";
    if (held == 0 || (!job.toStandardOutput() && !outputReady(job, output, error))) {
        ring.release();
        report(error + "\n");
        return 2;
    }

    const bool raw = job.toStandardOutput();
    ImageWriter writer(WriterMode::sequence, raw ? ImageWriter::EncodeFunction(encodeRawFrame) : encodePng,
                       raw ? rawFrameStore(output) : ImageWriter::StoreFunction(writeWholeFile), 0, held);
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
