/*
 * Turns the bytes of a volume file into a TextureData: it reads the header fields, checks them one
 * after another, and copies the texels only when every check has passed. A failed check writes its
 * reason and returns at once, and the volume then stays empty, because it is reset before anything
 * is read.
 */
#include "channels/VolumeFile.h"

#include "channels/ByteOrder.h"

namespace tovrel {

namespace {

const std::size_t headerSize = 20;

} // namespace

bool parseVolume(const std::vector<std::uint8_t>& file, int maxSide, TextureData& volume, std::string& reason)
{
    volume = TextureData();
    // The size is tested first: the signature test and the header reads below index up to byte 19,
    // which a shorter file lacks.
    if (file.size() < headerSize || file[0] != 'B' || file[1] != 'I' || file[2] != 'N' || file[3] != 0) {
        reason = "is not a volume: it does not begin with the signature \"BIN\"";
        return false;
    }
    const std::uint32_t width = littleEndian32(&file[4]);
    const std::uint32_t height = littleEndian32(&file[8]);
    const std::uint32_t depth = littleEndian32(&file[12]);
    const int channels = file[16];
    const int format = static_cast<int>(littleEndian16(&file[18]));
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);

    if (format != 0 && format != 10) {
        reason = "has the unknown format " + std::to_string(format) + " (0 is 8-bit, 10 is 32-bit float)";
        return false;
    }
    if (channels < 1 || channels > 4) {
        reason = "has " + std::to_string(channels) + " channels; a volume has 1 to 4";
        return false;
    }
    if (width == 0 || height == 0 || depth == 0) {
        reason = "is an empty volume (" + size + ")";
        return false;
    }
    // Compared unsigned, so that a side of 0xFFFFFFFF counts as too large and not as -1.
    const std::uint32_t side = static_cast<std::uint32_t>(maxSide);
    if (width > side || height > side || depth > side) {
        reason = "is " + size + ", larger than the driver's largest volume (" + std::to_string(maxSide) + ")";
        return false;
    }
    const int channelBytes = format == 10 ? 4 : 1;
    // The cast makes the whole product 64-bit: 2048x2048x2048 with 4 float channels is 2^37 bytes,
    // which 32 bits would wrap to 0.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * depth * channels * channelBytes;
    if (bytes > maxTextureBytes) {
        reason = "is " + size + ", more than 256 MiB";
        return false;
    }
    // A 2x2x2 volume of 3 float channels needs 96 bytes of texels, so a file of 116; one byte more
    // is refused as well.
    if (file.size() - headerSize != bytes) {
        reason = "holds " + std::to_string(file.size() - headerSize) + " bytes of texels where its header (" + size +
                 ", " + std::to_string(channels) + (channels == 1 ? " channel" : " channels") +
                 (format == 10 ? " of 32-bit float" : " of 8 bits") + ") gives " + std::to_string(bytes);
        return false;
    }

    volume.width = static_cast<int>(width);
    volume.height = static_cast<int>(height);
    volume.depth = static_cast<int>(depth);
    volume.channels = channels;
    volume.type = format == 10 ? TexelType::float32 : TexelType::unsignedByte;
    volume.bytes.assign(file.begin() + headerSize, file.end());
    return true;
}

} // namespace tovrel
