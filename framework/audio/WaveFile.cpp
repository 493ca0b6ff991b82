/*
 * Streams PCM frames to disk behind a 44-byte RIFF header, all through one Win32 handle. create()
 * comes first and fixes the promised frame count, from which the header's sizes are computed. The
 * first write() puts the header out, or close() when no frames came. Both go through writeBytes(),
 * which words the failures, and close() finally compares the frames written with those promised.
 */
#include "audio/WaveFile.h"

#include "audio/SampleSource.h"
#include "base/SystemError.h"
#include "base/WideText.h"

#include <cstring>

namespace tovrel {

namespace {

constexpr int bytesPerFrame = audioChannels * 2;
// A RIFF file's sizes are 32-bit: about 6 hours 45 minutes of this format.
constexpr std::int64_t maxFrames = (0xFFFFFFFFll - 36) / bytesPerFrame;

// Low byte first, as RIFF stores numbers: 0x1234 becomes 34 12.
void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

} // namespace

WaveFile::~WaveFile()
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

bool WaveFile::create(const std::string& name, std::int64_t frames, std::string& error)
{
    path = name;
    // Checked before CREATE_ALWAYS empties an existing file; it also keeps the header's 32-bit
    // sizes from wrapping.
    if (frames > maxFrames) {
        error = "Cannot write \"" + path + "\": the sound is too long for a WAV file";
        return false;
    }
    file = CreateFileW(wideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "Cannot write \"" + path + "\": " + systemErrorText(GetLastError());
        return false;
    }
    promised = frames;
    return true;
}

bool WaveFile::writeHeader(std::string& error)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(promised * bytesPerFrame);
    std::uint8_t header[44] = {};
    std::memcpy(header, "RIFF", 4);
    // RIFF's size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1); // PCM
    put16(header + 22, audioChannels);
    put32(header + 24, audioSampleRate);
    put32(header + 28, audioSampleRate * bytesPerFrame);
    put16(header + 32, bytesPerFrame);
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, dataBytes);
    headerWritten = writeBytes(header, sizeof header, error);
    return headerWritten;
}

bool WaveFile::write(const std::int16_t* frames, int count, std::string& error)
{
    if (!headerWritten && !writeHeader(error))
        return false;
    // The file is little-endian, as Windows' processors are.
    if (!writeBytes(frames, static_cast<DWORD>(count) * bytesPerFrame, error))
        return false;
    // Counted only once the whole block is written, so a failed write shows up as missing frames.
    written += count;
    return true;
}

bool WaveFile::close(std::string& error)
{
    if (file == INVALID_HANDLE_VALUE)
        return true;
    // A sound of no frames still gets its header. On failure the handle stays open for the
    // destructor.
    if (!headerWritten && !writeHeader(error))
        return false;
    const bool closed = CloseHandle(file) != 0;
    const DWORD reason = GetLastError();
    // Cleared even if closing failed, so that the destructor does not close the handle again.
    file = INVALID_HANDLE_VALUE;
    if (!closed) {
        error = "Cannot write \"" + path + "\": " + systemErrorText(reason);
        return false;
    }
    if (written != promised) {
        error = "Cannot write \"" + path + "\": it holds " + std::to_string(written) + " of " +
                std::to_string(promised) + " frames";
        return false;
    }
    return true;
}

bool WaveFile::writeBytes(const void* bytes, DWORD size, std::string& error)
{
    DWORD done = 0;
    // WriteFile can succeed with fewer bytes taken; that counts as a failure too.
    if (WriteFile(file, bytes, size, &done, nullptr) && done == size)
        return true;
    const DWORD reason = GetLastError();
    error = "Cannot write \"" + path + "\": " +
            (done != size && reason == ERROR_SUCCESS ? std::string("the disk is full") : systemErrorText(reason));
    return false;
}

} // namespace tovrel
