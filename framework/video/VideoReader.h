#pragma once

#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

struct IMFSample;
struct IMFSourceReader;

namespace tovrel {

// How a decoded picture's bytes lie in memory: top row first, rows packed without padding.
enum class PictureLayout {
    bgra, // 4 bytes a pixel: blue, green, red, and one unused
    nv12, // width x height bytes of luma, then (width + 1) / 2 x (height + 1) / 2 pairs of U and V
};

struct VideoFormat {
    int width = 0;
    int height = 0;
    PictureLayout layout = PictureLayout::bgra;
    double duration = 0.0;  // seconds; 0 for a camera
    bool bt709 = false;     // luma and chroma by the BT.709 matrix, else BT.601
    bool fullRange = false; // luma from 0 to 255, else from 16 to 235
};

// The bytes a picture of `format` takes.
std::size_t pictureBytes(const VideoFormat& format);

struct VideoPicture {
    double time = 0.0; // seconds from the start of the video
    std::vector<std::uint8_t> bytes;
};

// A video file or the default camera, read picture by picture through Media Foundation's source
// reader, which finds the demultiplexer and the decoder and converts to what is asked for: RGB32
// where its video processor offers it, else NV12 (what decoders give; under Wine, which decodes
// through GStreamer, RGB32 is not offered). Every call but the constructor needs COM initialised
// on the calling thread, and all calls come from that one thread. Nothing here throws: a failure
// answers false with the reason, to follow "it" ("is not a video ...", "has no video stream").
class VideoReader {
public:
    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // A file on disk. A picture wider or taller than `maxSide` is refused, and so is a video
    // without length.
    bool openFile(const std::string& path, int maxSide, std::string& reason);
    // The default camera, at its largest size up to `maxWidth` x `maxHeight`. The reason follows
    // "the camera" here ("is not there").
    bool openCamera(int maxWidth, int maxHeight, std::string& reason);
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
    bool copyPicture(IMFSample* sample, VideoPicture& picture, std::string& reason) const;

    Microsoft::WRL::ComPtr<IMFSourceReader> reader;
    VideoFormat format_;
    // The decoder's rows: its frame height may exceed the picture's (1088 for 1080), and a row
    // may be longer than the picture's.
    int bufferHeight = 0;
    int defaultStride = 0;
    // Read so far: the picture's size is the texture's from the first on.
    long long pictures = 0;
};

} // namespace tovrel
