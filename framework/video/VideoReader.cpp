/*
 * Opens a video file or camera through the Media Foundation source reader and hands out its
 * pictures one at a time as packed RGBA. Both ways of opening end in setOutput, which settles the
 * pixel format and has readLayout record size, stride and colour form. read then pulls samples,
 * and convertPicture turns each into RGBA from those recorded values. An open must therefore have
 * succeeded before read or seek is called. When the stream announces a new type midway, read
 * refreshes the layout before it converts the sample.
 */
#include "video/VideoReader.h"

#include "base/PathNames.h"
#include "base/WideText.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using Microsoft::WRL::ComPtr;

namespace tovrel {

namespace {

const DWORD videoStream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
// Media Foundation counts time in units of 100 ns.
const double unitsPerSecond = 1e7;

// Gives an HRESULT as eight hex digits, so E_FAIL reads 0x80004005. That takes 11 characters with
// the terminator, within the 16 of the buffer.
std::string code(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

// The source reader converts to RGB32 or NV12 only with its video processor switched on.
ComPtr<IMFAttributes> readerAttributes()
{
    ComPtr<IMFAttributes> attributes;
    // On failure the pointer stays null, and the reader is then created without attributes.
    if (SUCCEEDED(MFCreateAttributes(&attributes, 1)))
        attributes->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE);
    return attributes;
}

// Sets a partial type, the major type and subtype alone, and leaves size, stride and the rest to
// the reader. False means that this conversion is not offered, so setOutput can try another.
bool askFor(IMFSourceReader* reader, const GUID& subtype)
{
    ComPtr<IMFMediaType> type;
    return SUCCEEDED(MFCreateMediaType(&type)) && SUCCEEDED(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) &&
           SUCCEEDED(type->SetGUID(MF_MT_SUBTYPE, subtype)) &&
           SUCCEEDED(reader->SetCurrentMediaType(videoStream, nullptr, type.Get()));
}

} // namespace

VideoReader::VideoReader() = default;

VideoReader::~VideoReader()
{
    // The reader must be released while Media Foundation still runs, so this comes before
    // MFShutdown and is not left to the member's own destructor.
    reader.Reset();
    if (started)
        MFShutdown();
}

bool VideoReader::openFile(const std::string& path, int maxSide, bool bottomUp, std::string& reason)
{
    bottomUp_ = bottomUp;
    // A second open does not start Media Foundation again, which keeps one MFStartup matched by
    // the one MFShutdown in the destructor.
    started = started || SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE));
    if (!started) {
        reason = "cannot be played: Media Foundation is not available";
        return false;
    }
    const HRESULT opened =
        MFCreateSourceReaderFromURL(wideText(fullPathName(path)).c_str(), readerAttributes().Get(), &reader);
    if (FAILED(opened)) {
        reason = "is not a video that Windows can play (" + code(opened) + ")";
        return false;
    }
    // Must come before the size check, since format_ is filled in by readLayout at its end.
    if (!setOutput(reason))
        return false;
    if (format_.width > maxSide || format_.height > maxSide) {
        reason = "is " + std::to_string(format_.width) + "x" + std::to_string(format_.height) +
                 ", larger than the driver allows (" + std::to_string(maxSide) + " on a side)";
        return false;
    }
    PROPVARIANT duration;
    PropVariantInit(&duration);
    // A missing or differently typed duration leaves format_.duration as it was, 0 on a fresh
    // reader, and the check below then refuses the video. A value of 25,000,000 units gives 2.5 s.
    // VideoStream divides by this length to find its loop, so zero must not get through.
    if (SUCCEEDED(reader->GetPresentationAttribute(MF_SOURCE_READER_MEDIASOURCE, MF_PD_DURATION, &duration)) &&
        duration.vt == VT_UI8)
        format_.duration = static_cast<double>(duration.uhVal.QuadPart) / unitsPerSecond;
    PropVariantClear(&duration);
    if (!(format_.duration > 0.0)) {
        reason = "has no length";
        return false;
    }
    return true;
}

bool VideoReader::openCamera(int maxWidth, int maxHeight, bool bottomUp, std::string& reason)
{
    bottomUp_ = bottomUp;
    started = started || SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE));
    ComPtr<IMFAttributes> kind;
    IMFActivate** devices = nullptr;
    UINT32 count = 0;
    // The steps run in order and stop at the first failure, so devices may still be null below;
    // CoTaskMemFree accepts that.
    if (!started || FAILED(MFCreateAttributes(&kind, 1)) ||
        FAILED(kind->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID)) ||
        FAILED(MFEnumDeviceSources(kind.Get(), &devices, &count)) || count == 0) {
        reason = "is not there";
        CoTaskMemFree(devices);
        return false;
    }
    ComPtr<IMFMediaSource> source;
    const HRESULT activated = devices[0]->ActivateObject(IID_PPV_ARGS(&source));
    // Each activation object holds a reference of its own and the array is a separate allocation,
    // so both are given back whether or not the activation succeeded.
    for (UINT32 i = 0; i < count; ++i)
        devices[i]->Release();
    CoTaskMemFree(devices);
    HRESULT made = activated;
    if (SUCCEEDED(made))
        made = MFCreateSourceReaderFromMediaSource(source.Get(), readerAttributes().Get(), &reader);
    if (FAILED(made)) {
        reason = "cannot be opened; it may be in use elsewhere (" + code(made) + ")";
        return false;
    }

    // The camera's largest picture within the bounds, at whatever rate it gives that.
    ComPtr<IMFMediaType> best;
    UINT64 bestArea = 0;
    ComPtr<IMFMediaType> type;
    for (DWORD i = 0; SUCCEEDED(reader->GetNativeMediaType(videoStream, i, &type)); ++i) {
        UINT32 width = 0;
        UINT32 height = 0;
        MFGetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, &width, &height);
        const UINT64 area = static_cast<UINT64>(width) * height;
        // A type without a size has area 0 and is passed over, and among equal areas the first
        // listed wins. With bounds of 1280x720, offers of 640x480, 1280x720 and 1920x1080 give
        // 1280x720.
        if (width <= static_cast<UINT32>(maxWidth) && height <= static_cast<UINT32>(maxHeight) && area > bestArea) {
            best = type;
            bestArea = area;
        }
        type.Reset();
    }
    if (best)
        reader->SetCurrentMediaType(videoStream, nullptr, best.Get());
    return setOutput(reason);
}

bool VideoReader::setOutput(std::string& reason)
{
    // Fetched only to learn whether there is a video stream; the type itself is not used.
    ComPtr<IMFMediaType> native;
    if (FAILED(reader->GetNativeMediaType(videoStream, 0, &native))) {
        reason = "has no video stream";
        return false;
    }
    // Everything is switched off first and then video alone switched on, because the reader would
    // otherwise queue samples of selected streams, such as sound, that nobody reads.
    reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
    reader->SetStreamSelection(videoStream, TRUE);
    // RGB32 is tried first because it needs only its bytes reordered, while NV12 needs upsampling
    // and a matrix. The flag must match the accepted type, as convertPicture picks its plane
    // layout by it.
    if (askFor(reader.Get(), MFVideoFormat_RGB32)) {
        nv12 = false;
    } else if (askFor(reader.Get(), MFVideoFormat_NV12)) {
        nv12 = true;
    } else {
        reason = "is in a format that Windows cannot decode to RGB32 or NV12";
        return false;
    }
    return readLayout(reason);
}

bool VideoReader::readLayout(std::string& reason)
{
    ComPtr<IMFMediaType> current;
    UINT32 width = 0;
    UINT32 height = 0;
    if (FAILED(reader->GetCurrentMediaType(videoStream, &current)) ||
        FAILED(MFGetAttributeSize(current.Get(), MF_MT_FRAME_SIZE, &width, &height)) || width == 0 || height == 0) {
        reason = "has a video stream without a picture size";
        return false;
    }
    // Taken before the aperture reduces the height, because convertPicture needs the rows in
    // memory to find the chroma plane.
    bufferHeight = static_cast<int>(height);
    MFVideoArea aperture;
    // The aperture is used only if it is positive and fits in the frame; a larger one would make
    // the conversion read past the rows.
    if (SUCCEEDED(current->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&aperture),
                                   sizeof aperture, nullptr)) &&
        aperture.Area.cx > 0 && aperture.Area.cy > 0 && static_cast<UINT32>(aperture.Area.cx) <= width &&
        static_cast<UINT32>(aperture.Area.cy) <= height) {
        width = static_cast<UINT32>(aperture.Area.cx);
        height = static_cast<UINT32>(aperture.Area.cy);
    }
    format_.width = static_cast<int>(width);
    format_.height = static_cast<int>(height);
    UINT32 stride = 0;
    // The attribute is unsigned but carries a signed stride: 0xFFFFEC00 is -5120, a bottom-up
    // RGB32 row of 1280 pixels. 0 stands for not given.
    defaultStride = SUCCEEDED(current->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride)) ? static_cast<INT32>(stride) : 0;
    // Without a matrix given, high-definition pictures are BT.709 and smaller ones BT.601, as
    // players take them.
    const UINT32 matrix = MFGetAttributeUINT32(current.Get(), MF_MT_YUV_MATRIX, MFVideoTransferMatrix_Unknown);
    // A stated BT.709 or BT.601 wins at any size. Otherwise the height decides: 720 rows give
    // BT.709, 480 give BT.601.
    colours.bt709 = matrix == MFVideoTransferMatrix_BT709 || (matrix != MFVideoTransferMatrix_BT601 && height >= 720);
    colours.fullRange = MFGetAttributeUINT32(current.Get(), MF_MT_VIDEO_NOMINAL_RANGE, MFNominalRange_16_235) ==
                        MFNominalRange_0_255;
    return true;
}

VideoReader::Read VideoReader::read(VideoPicture& picture, std::string& reason)
{
    for (;;) {
        DWORD stream = 0;
        DWORD flags = 0;
        LONGLONG time = 0;
        ComPtr<IMFSample> sample;
        const HRESULT result = reader->ReadSample(videoStream, 0, &stream, &flags, &time, &sample);
        // The stream can report an error by flag although the call itself succeeded; E_FAIL then
        // stands in for the missing code.
        if (FAILED(result) || (flags & MF_SOURCE_READERF_ERROR)) {
            reason = "cannot be decoded further (" + code(FAILED(result) ? result : E_FAIL) + ")";
            return Read::failed;
        }
        if (flags & MF_SOURCE_READERF_ENDOFSTREAM)
            return Read::end;
        // A decoder learns the stream's own layout from its first pictures (a height of 1088 for
        // 1080, a longer row): the picture stays, the rows are read anew.
        if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) {
            const VideoFormat before = format_;
            if (!readLayout(reason))
                return Read::failed;
            // Until a first picture has been delivered the size may still settle; after that a
            // change of size is a failure, while a new stride or row count is accepted.
            if (pictures > 0 && (format_.width != before.width || format_.height != before.height)) {
                reason = "changes its picture size midway";
                return Read::failed;
            }
        }
        // A gap in the stream gives a call without a sample.
        if (!sample)
            continue;
        picture.time = static_cast<double>(time) / unitsPerSecond;
        if (!convertPicture(sample.Get(), picture, reason))
            return Read::failed;
        ++pictures;
        return Read::picture;
    }
}

bool VideoReader::convertPicture(IMFSample* sample, VideoPicture& picture, std::string& reason) const
{
    ComPtr<IMFMediaBuffer> buffer;
    if (FAILED(sample->ConvertToContiguousBuffer(&buffer))) {
        reason = "gives a picture that cannot be read";
        return false;
    }
    // Bytes a pixel in the first plane: NV12 has one luma byte there, RGB32 four.
    const int pixelBytes = nv12 ? 1 : 4;
    BYTE* first = nullptr;
    LONG pitch = 0;
    DWORD length = 0;
    // A two-dimensional buffer knows its pitch; a plain one is as long as the stride says.
    ComPtr<IMF2DBuffer> rows;
    const bool twoDimensional = SUCCEEDED(buffer.As(&rows)) && SUCCEEDED(rows->Lock2D(&first, &pitch));
    if (!twoDimensional) {
        DWORD capacity = 0;
        if (FAILED(buffer->Lock(&first, &capacity, &length))) {
            reason = "gives a picture that cannot be read";
            return false;
        }
        // Without a stride the rows are taken as packed, so 1280 pixels of RGB32 give 5120 bytes.
        pitch = defaultStride != 0 ? defaultStride : format_.width * pixelBytes;
    }
    picture.bytes.resize(static_cast<std::size_t>(format_.width) * format_.height * 4);
    const LONG absolutePitch = std::abs(pitch);
    // NV12 has half as many chroma rows as luma rows, hence 3/2 of the first plane; RGB32 gets
    // 2/2. A pitch of 1920 with 1088 rows needs 3,133,440 bytes as NV12.
    const std::size_t needed = static_cast<std::size_t>(absolutePitch) * bufferHeight * (nv12 ? 3 : 2) / 2;
    // The outcome is kept in a flag, not returned at once, so that a short buffer is still
    // unlocked below.
    bool complete = true;
    if (!twoDimensional && length < needed) {
        complete = false;
    } else {
        // A negative pitch (RGB32 stored bottom up) starts at the last row in memory.
        const BYTE* top = pitch < 0 && !twoDimensional ? first + static_cast<std::ptrdiff_t>(absolutePitch) * (bufferHeight - 1) : first;
        // The pitch keeps its sign, so stepping down the picture moves backwards in memory. With 4
        // rows and a pitch of -16, the top row lies 48 bytes after the start.
        const PicturePlane plane = {top, pitch};
        if (nv12) {
            // Chroma follows all rows of the buffer, not just those shown: at a pitch of 1920 and
            // 1088 rows it starts 2,088,960 bytes in, even for a picture 1080 high.
            const PicturePlane chroma = {first + static_cast<std::ptrdiff_t>(absolutePitch) * bufferHeight, absolutePitch};
            nv12ToRgba(plane, chroma, format_.width, format_.height, colours, bottomUp_, picture.bytes.data());
        } else {
            bgrxToRgba(plane, format_.width, format_.height, bottomUp_, picture.bytes.data());
        }
    }
    // The unlock has to match the kind of lock taken above.
    if (twoDimensional)
        rows->Unlock2D();
    else
        buffer->Unlock();
    if (!complete)
        reason = "gives a picture shorter than its size";
    return complete;
}

bool VideoReader::seek(double seconds, std::string& reason)
{
    PROPVARIANT position;
    PropVariantInit(&position);
    position.vt = VT_I8;
    // GUID_NULL below selects 100 ns units, so 2.5 s becomes 25,000,000. A VT_I8 value owns no
    // memory, so nothing needs clearing afterwards.
    position.hVal.QuadPart = static_cast<LONGLONG>(std::llround(seconds * unitsPerSecond));
    const HRESULT result = reader->SetCurrentPosition(GUID_NULL, position);
    if (FAILED(result)) {
        reason = "cannot be wound to " + std::to_string(seconds) + " s (" + code(result) + ")";
        return false;
    }
    return true;
}

} // namespace tovrel
