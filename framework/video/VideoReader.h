#pragma once

#include "video/PictureConversion.h"

#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

struct IMFSample;
struct IMFSourceReader;

namespace tovrel {

struct VideoFormat {
    int width = 0;
    int height = 0;
    double duration = 0.0; // seconds; 0 for a camera
};

// A picture as a texture takes it (PictureConversion): RGBA, rows packed, in the order they go up.
struct VideoPicture {
    double time = 0.0; // seconds from the start of the video
    std::vector<std::uint8_t> bytes;
};

// A video file or the default camera, read picture by picture through Media Foundation's source
// reader, which finds the demultiplexer and the decoder and converts to what is asked for: RGB32
// where its video processor offers it, else NV12 (what decoders give; under Wine, which decodes
// through GStreamer, RGB32 is not offered). Each picture is then turned into RGBA here, on the
// reading thread (PictureConversion), NV12 by the matrix and range the video gives. Every call
// but the constructor needs COM initialised on the calling thread, and all calls come from that
// one thread. Nothing here throws: a failure answers false with the reason, to follow "it" ("is
// not a video ...", "has no video stream").
class VideoReader {
public:
    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // A file on disk. A picture wider or taller than `maxSide` is refused, and so is a video
    // without length. Pictures are read bottom row first when `bottomUp`, else top row first.
    bool openFile(const std::string& path, int maxSide, bool bottomUp, std::string& reason);
    // The default camera, at its largest size up to `maxWidth` x `maxHeight`, its pictures read as
    // a file's. The reason follows "the camera" here ("is not there").
    bool openCamera(int maxWidth, int maxHeight, bool bottomUp, std::string& reason);
    const VideoFormat& format() const { return format_; }

    enum class Read { picture, end, failed };
    // The next picture into `picture` (its bytes reused when of the right size); Read::end after
    // the last one, Read::failed with the reason.
    Read read(VideoPicture& picture, std::string& reason);
    // Goes to `seconds` from the start: the next picture read is the one shown there or an earlier
    // one (from the key picture before it), so the caller decodes forward to the one it wants.
    bool seek(double seconds, std::string& reason);

private:
    bool started = false; // MFStartup answered
    bool setOutput(std::string& reason);
    // The picture's size, rows and colours from the reader's current output type.
    bool readLayout(std::string& reason);
    bool convertPicture(IMFSample* sample, VideoPicture& picture, std::string& reason) const;

    Microsoft::WRL::ComPtr<IMFSourceReader> reader;
    VideoFormat format_;
    bool bottomUp_ = false;
    bool nv12 = false; // what the reader gives, else RGB32
    YCbCrForm colours;
    // The decoder's rows: its frame height may exceed the picture's (1088 for 1080), and a row
    // may be longer than the picture's.
    int bufferHeight = 0;
    int defaultStride = 0;
    // Read so far: the picture's size is the texture's from the first on.
    long long pictures = 0;
};

} // namespace tovrel
