#pragma once

#include <windows.h>

#include <mmreg.h>

#include <cstdio>
#include <string>

namespace fakeaudio {

// A WAV file of any format that Windows' audio names, with its sizes written after every append,
// so that the file is complete however the program ends.
class WaveWriter {
public:
    WaveWriter() = default;
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    bool open(const std::string& path, const WAVEFORMATEX& format);
    void append(const void* data, size_t bytes);

private:
    FILE* file = nullptr;
    long dataSizeAt = 0;
    unsigned long dataBytes = 0;
};

} // namespace fakeaudio
