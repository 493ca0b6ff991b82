/*
 * Builds PNG and volume files in memory, so that tests decide every byte, wrong ones included. The
 * PNG makers append chunks behind the signature, and appendChunk gives each its length and
 * checksum; pixel rows pass through a zlib stream that stores them without compressing. PNG
 * integers are big-endian and volume integers little-endian, hence two ways of writing them. Sizes
 * are not checked against the data: makePng needs at least width x height x channels bytes, while
 * makeVolume writes any mismatch as given.
 */
#include "TextureFixtures.h"

#include <fstream>
#include <stdexcept>

namespace {

// CRC-32 as PNG defines it, one bit at a time. Subtracting the low bit from 0 gives a mask of all
// ones or all zeros, so the polynomial is applied only when that bit was set.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendUint32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    appendUint32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's checksum covers its type and data but
    // not its length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendUint32(png, crc32(&png[start], png.size() - start));
}

std::vector<std::uint8_t> header(std::uint32_t width, std::uint32_t height, int colourType)
{
    std::vector<std::uint8_t> data;
    appendUint32(data, width);
    appendUint32(data, height);
    // Eight bits a channel, then the colour type; the three zeros are the compression and filter
    // methods and no interlacing.
    data.push_back(8);
    data.push_back(static_cast<std::uint8_t>(colourType));
    data.push_back(0);
    data.push_back(0);
    data.push_back(0);
    return data;
}

// A zlib stream of stored blocks.
std::vector<std::uint8_t> stored(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t done = 0;
    // The body runs once even for empty input, since the stream needs a block marked as final. A
    // block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465, and only the second
    // carries the final mark. Each length is followed by its complement, low byte first.
    do {
        const std::size_t size = std::min<std::size_t>(raw.size() - done, 65535);
        out.push_back(done + size == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + done, raw.begin() + done + size);
        done += size;
    } while (done < raw.size());
    // Adler-32 of the unpacked bytes, which closes the stream in big-endian order.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendUint32(out, b << 16 | a);
    return out;
}

const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

std::vector<std::uint8_t> makePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                                  bool colourChunks)
{
    std::vector<std::uint8_t> png(signature, signature + 8);
    appendChunk(png, "IHDR", header(width, height, channels == 4 ? 6 : 0));
    if (colourChunks) {
        std::vector<std::uint8_t> gamma;
        // Gamma is stored times 100000, as are the chromaticities below: white point, red, green
        // and blue, x before y.
        appendUint32(gamma, 100000);
        appendChunk(png, "gAMA", gamma);
        std::vector<std::uint8_t> chromaticities;
        for (std::uint32_t value : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
            appendUint32(chromaticities, value);
        appendChunk(png, "cHRM", chromaticities);
        appendChunk(png, "sRGB", {0});
    }
    std::vector<std::uint8_t> raw;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 leaves the pixel bytes unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride);
    }
    appendChunk(png, "IDAT", stored(raw));
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> makePngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png(signature, signature + 8);
    appendChunk(png, "IHDR", header(width, height, 6));
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> makeVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth, int channels,
                                     int format, const std::vector<std::uint8_t>& texels)
{
    std::vector<std::uint8_t> file = {'B', 'I', 'N', 0};
    for (std::uint32_t value : {width, height, depth}) {
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    // With the zero byte and the 16-bit format this completes the 20-byte header.
    file.push_back(static_cast<std::uint8_t>(channels));
    file.push_back(0);
    file.push_back(static_cast<std::uint8_t>(format));
    file.push_back(static_cast<std::uint8_t>(format >> 8));
    file.insert(file.end(), texels.begin(), texels.end());
    return file;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
