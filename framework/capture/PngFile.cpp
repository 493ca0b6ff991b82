#include "capture/PngFile.h"

#include "base/GdiplusHeaders.h"

#include <objbase.h>

#include <cstring>
#include <cwchar>

namespace tovrel {

namespace {

std::string statusText(Gdiplus::Status status)
{
    return "GDI+ failed with status " + std::to_string(static_cast<int>(status)) + ".";
}

bool findPngEncoder(CLSID& encoder)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The records are followed in the same block by the strings they point to.
    std::vector<std::uint8_t> block(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType != nullptr && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// The image as 24-bit rows, top row first, each padded to whole 32-bit words as GDI+ wants its
// strides, into `rows`. Handing GDI+ 32-bit pixels instead would leave the choice of an alpha
// channel to its encoder.
void topDownRgbRows(const Image& image, int stride, std::vector<std::uint8_t>& rows)
{
    rows.resize(static_cast<std::size_t>(stride) * image.height);
    const std::size_t sourceStride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* source = image.pixels.data() + sourceStride * (image.height - 1 - y);
        std::uint8_t* target = rows.data() + static_cast<std::size_t>(stride) * y;
        for (int x = 0; x < image.width; ++x, source += 4, target += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
}

// What the stream holds, from its start.
bool streamBytes(IStream* stream, std::vector<std::uint8_t>& bytes)
{
    STATSTG status = {};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME)))
        return false;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &memory)))
        return false;
    const void* data = GlobalLock(memory);
    if (data == nullptr)
        return false;
    const std::uint8_t* first = static_cast<const std::uint8_t*>(data);
    bytes.assign(first, first + status.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

} // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>& png, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "The picture is empty or its size does not match its pixels.";
        return false;
    }
    // GDI+'s list of encoders does not change while it runs: looked up once, by the first image
    // (a function-local static is made once even when threads race for it).
    static CLSID encoder;
    static const bool found = findPngEncoder(encoder);
    if (!found) {
        error = "GDI+ has no PNG encoder.";
        return false;
    }

    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        error = "No memory for the PNG file.";
        return false;
    }
    // The rows are made in the file's own buffer, which an image writer keeps from one image to
    // the next: a new block of this size would cost more to map in than the rows cost to make.
    // The file's bytes take their place once the encoder is done with them.
    const int stride = (image.width * 3 + 3) & ~3;
    topDownRgbRows(image, stride, png);
    Gdiplus::Status saved = Gdiplus::Ok;
    {
        Gdiplus::Bitmap bitmap(image.width, image.height, stride, PixelFormat24bppRGB, png.data());
        saved = bitmap.GetLastStatus();
        if (saved == Gdiplus::Ok)
            saved = bitmap.Save(stream, &encoder, nullptr);
    }
    const bool done = saved == Gdiplus::Ok && streamBytes(stream, png);
    stream->Release();
    if (!done) {
        png.clear();
        error = saved != Gdiplus::Ok ? statusText(saved) : "The encoded PNG could not be read from memory.";
    }
    return done;
}

} // namespace tovrel
