#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tovrel {

// A WAV file of 16-bit stereo PCM at 44,100 Hz whose length is known before it is written: the
// header is written first, then the frames as they come. Win32 files, so that a full disk or a
// removed drive is reported with the system's reason.
class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Creates (or replaces) `path` for `frames` frames; the header goes with the first frames. False
    // with a message naming the path and the reason.
    bool create(const std::string& path, std::int64_t frames, std::string& error);
    // Writes `count` frames, left then right. False with a message when the file cannot take them.
    bool write(const std::int16_t* frames, int count, std::string& error);
    // Closes the file; false with a message when fewer frames were written than promised.
    bool close(std::string& error);

private:
    bool writeHeader(std::string& error);
    bool writeBytes(const void* bytes, DWORD size, std::string& error);

    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    std::int64_t promised = 0;
    std::int64_t written = 0;
    bool headerWritten = false;
};

} // namespace tovrel
