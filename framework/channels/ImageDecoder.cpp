#include "channels/ImageDecoder.h"

#include "channels/ByteOrder.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdlib>

namespace tovrel {

namespace {

// COM on this thread for the life of the object. A thread that already runs COM in another
// apartment model keeps it; WIC works in either.
class ComScope {
public:
    ComScope() : started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (started)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool started;
};

// Releases a COM interface when it goes.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (pointer != nullptr)
            pointer->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface** out() { return &pointer; }
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }

private:
    Interface* pointer = nullptr;
};

std::string sizeText(UINT width, UINT height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

bool checkSize(UINT width, UINT height, int maxSide, std::string& reason)
{
    if (width == 0 || height == 0) {
        reason = "is an empty image";
        return false;
    }
    if (width > static_cast<UINT>(maxSide) || height > static_cast<UINT>(maxSide)) {
        reason = "is " + sizeText(width, height) + " pixels, larger than the driver's largest texture (" +
                 std::to_string(maxSide) + ")";
        return false;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * 4;
    if (bytes > maxTextureBytes) {
        reason = "is " + sizeText(width, height) + " pixels, more than 256 MiB decoded";
        return false;
    }
    return true;
}

// The start of a JPEG frame (SOF0 to SOF15, which are not the table markers C4, C8 and CC).
bool isFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize(const std::vector<std::uint8_t>& file, UINT& width, UINT& height)
{
    std::size_t at = 2;
    while (at + 9 <= file.size() && file[at] == 0xFF) {
        const std::uint8_t marker = file[at + 1];
        if (isFrameMarker(marker)) {
            height = bigEndian16(&file[at + 5]);
            width = bigEndian16(&file[at + 7]);
            return true;
        }
        at += 2 + bigEndian16(&file[at + 2]);
    }
    return false;
}

// The size that the file's header declares, for the formats whose decoders may allocate the
// whole image as soon as they open it (Wine's do): so that a header claiming 65535x65535 is
// refused first. False when the header is not one of them or too short to say.
bool declaredSize(const std::vector<std::uint8_t>& file, UINT& width, UINT& height)
{
    const std::uint8_t* bytes = file.data();
    if (file.size() >= 24 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        width = bigEndian32(bytes + 16);
        height = bigEndian32(bytes + 20);
        return true;
    }
    if (file.size() >= 10 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') {
        width = littleEndian16(bytes + 6);
        height = littleEndian16(bytes + 8);
        return true;
    }
    if (file.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (littleEndian32(bytes + 14) == 12) {
            width = littleEndian16(bytes + 18);
            height = littleEndian16(bytes + 20);
            return true;
        }
        // Negative heights are images stored top row first.
        const std::int32_t signedHeight = static_cast<std::int32_t>(littleEndian32(bytes + 22));
        width = static_cast<UINT>(std::llabs(static_cast<std::int32_t>(littleEndian32(bytes + 18))));
        height = static_cast<UINT>(signedHeight < 0 ? -static_cast<std::int64_t>(signedHeight) : signedHeight);
        return true;
    }
    if (file.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return jpegSize(file, width, height);
    return false;
}

// Blue, green, red, alpha, as WIC's most widely converted format gives them, to red, green,
// blue, alpha.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const std::uint8_t blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }
}

} // namespace

bool decodeImage(const std::vector<std::uint8_t>& file, int maxSide, TextureData& image, std::string& reason)
{
    image = TextureData();
    const char* const corrupt = "is corrupt or truncated";
    if (file.empty()) {
        reason = "is empty";
        return false;
    }

    UINT width = 0;
    UINT height = 0;
    if (declaredSize(file, width, height) && !checkSize(width, height, maxSide, reason))
        return false;

    ComScope com;
    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out())))) {
        reason = "cannot be decoded: the Windows Imaging Component is not available";
        return false;
    }
    ComPointer<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size())))) {
        reason = "cannot be decoded: no memory";
        return false;
    }
    ComPointer<IWICBitmapDecoder> decoder;
    const HRESULT found = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                           decoder.out());
    if (found == WINCODEC_ERR_COMPONENTNOTFOUND) {
        reason = "is not an image (PNG, JPEG, BMP or GIF)";
        return false;
    }
    ComPointer<IWICBitmapFrameDecode> frame;
    if (FAILED(found) || FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height))) {
        reason = corrupt;
        return false;
    }
    if (!checkSize(width, height, maxSide, reason))
        return false;

    // Converting from the file's own format copies the values: WIC applies no colour management
    // unless it is asked to.
    ComPointer<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        reason = "is in a pixel format that cannot be converted to RGBA";
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = 4;
    image.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.bytes.size()), image.bytes.data()))) {
        image = TextureData();
        reason = corrupt;
        return false;
    }
    swapRedAndBlue(image.bytes);
    return true;
}

} // namespace tovrel
