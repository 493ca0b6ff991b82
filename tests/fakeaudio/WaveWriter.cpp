/*
 * Writes a WAV header with a data size of 0, then after each append goes back and corrects both
 * sizes. open comes first; without a file, append does nothing.
 */
#include "WaveWriter.h"

#include <cstdint>

namespace fakeaudio {

namespace {

void put32(FILE* file, std::uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

} // namespace

WaveWriter::~WaveWriter()
{
    if (file != nullptr)
        std::fclose(file);
}

bool WaveWriter::open(const std::string& path, const WAVEFORMATEX& format)
{
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // Plain PCM has the short fmt chunk; every other tag carries cbSize and what follows it.
    const std::uint32_t formatBytes = format.wFormatTag == WAVE_FORMAT_PCM ? 16 : sizeof(WAVEFORMATEX) + format.cbSize;
    std::fwrite("RIFF", 1, 4, file);
    // Counts what follows this field: "WAVE", the fmt chunk and the data chunk's header, 36 for
    // plain PCM.
    put32(file, 4 + 8 + formatBytes + 8);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, formatBytes);
    std::fwrite(&format, 1, formatBytes, file);
    std::fwrite("data", 1, 4, file);
    dataSizeAt = std::ftell(file);
    put32(file, 0);
    std::fflush(file);
    return true;
}

void WaveWriter::append(const void* data, size_t bytes)
{
    if (file == nullptr)
        return;
    std::fwrite(data, 1, bytes, file);
    dataBytes += static_cast<unsigned long>(bytes);
    std::fseek(file, 4, SEEK_SET);
    // For plain PCM dataSizeAt is 40, so 100 bytes of data give 40 + 4 - 8 + 100 = 136.
    put32(file, static_cast<std::uint32_t>(dataSizeAt + 4 - 8 + dataBytes));
    std::fseek(file, dataSizeAt, SEEK_SET);
    put32(file, static_cast<std::uint32_t>(dataBytes));
    // Back to the end, or the next append would overwrite samples.
    std::fseek(file, 0, SEEK_END);
    std::fflush(file);
}

} // namespace fakeaudio
