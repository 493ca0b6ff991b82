// The script from FAKE_AUDIO, and the small things every part of the fake writes with.

#include "FakeAudio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fakeaudio {

namespace {

// The two differ in the first field alone, which holds the plain format tag: 1 for
// WAVE_FORMAT_PCM, 3 for WAVE_FORMAT_IEEE_FLOAT. Stream.cpp reads just that field.
const GUID pcmSubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID floatSubFormat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// For example 48000 Hz, 24 bits and 6 channels give 3 bytes a sample, 18 a frame and 864000 a
// second.
WAVEFORMATEXTENSIBLE mixFormat(int rate, int bits, bool isFloat, int channels)
{
    // 24-bit samples come in 3-byte containers, the others fill theirs.
    const int bytes = bits == 24 ? 3 : bits / 8;
    WAVEFORMATEXTENSIBLE mix = {};
    mix.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    mix.Format.nChannels = static_cast<WORD>(channels);
    mix.Format.nSamplesPerSec = static_cast<DWORD>(rate);
    mix.Format.wBitsPerSample = static_cast<WORD>(8 * bytes);
    mix.Format.nBlockAlign = static_cast<WORD>(bytes * channels);
    mix.Format.nAvgBytesPerSec = mix.Format.nBlockAlign * mix.Format.nSamplesPerSec;
    // 40 - 18 = 22 bytes, the least that formatText and Stream.cpp ask for before they read the
    // extended fields.
    mix.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    mix.Samples.wValidBitsPerSample = static_cast<WORD>(bits);
    // Other counts take the lowest bits, one for each channel: 1 gives 0x1, 4 gives 0xF.
    mix.dwChannelMask = channels == 2 ? SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT
                      : channels == 6 ? SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT
                                      : (1u << channels) - 1;
    mix.SubFormat = isFloat ? floatSubFormat : pcmSubFormat;
    return mix;
}

Script read()
{
    Script script;
    script.mix = mixFormat(48000, 32, true, 2);
    const char* text = std::getenv("FAKE_AUDIO");
    if (text == nullptr)
        return script;
    script.active = true;
    std::string rest = text;
    while (!rest.empty()) {
        // With "lose=2;add=4" the first pass takes "lose=2" and leaves "add=4"; the second finds
        // no ";", takes all that is left and empties rest, which ends the loop. A key given twice
        // keeps its last value, and unknown keys are passed over.
        const size_t end = rest.find(';');
        const std::string pair = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        const size_t equals = pair.find('=');
        // The split is at the first "=", so a value may hold more of them. A pair without one is
        // all key with an empty value.
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
        if (key == "out") {
            script.folder = value;
        } else if (key == "mix") {
            int rate = 0, channels = 0;
            char bits[8] = {};
            // The width 7 leaves room for the closing zero in bits. All three fields must be read,
            // so "44100,16" leaves the default mix in place.
            if (std::sscanf(value.c_str(), "%d,%7[^,],%d", &rate, bits, &channels) == 3) {
                const bool isFloat = std::strcmp(bits, "float") == 0;
                script.mix = mixFormat(rate, isFloat ? 32 : std::atoi(bits), isFloat, channels);
            }
        } else if (key == "convert") {
            script.converts = value != "no";
        } else if (key == "lose") {
            script.loseAt = std::atof(value.c_str());
        } else if (key == "add") {
            script.addAt = std::atof(value.c_str());
        } else if (key == "wasapi") {
            script.noWasapi = value == "none";
        }
    }
    return script;
}

LARGE_INTEGER loadedAt()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// Set while the DLL loads, before its exports can be called, so that nowMs has its zero point from
// the first call on.
const LARGE_INTEGER loaded = loadedAt();

} // namespace

const Script& script()
{
    static const Script script = read();
    return script;
}

std::string formatText(const WAVEFORMATEX& format)
{
    bool isFloat = format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    int bits = format.wBitsPerSample;
    // The size is checked first, since the fields read below lie beyond a plain WAVEFORMATEX.
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22) {
        const WAVEFORMATEXTENSIBLE& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        isFloat = extensible.SubFormat == floatSubFormat;
        bits = extensible.Samples.wValidBitsPerSample;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%lu Hz, %d-bit %s, %d channels", static_cast<unsigned long>(format.nSamplesPerSec), bits,
                  isFloat ? "float" : "PCM", format.nChannels);
    return text;
}

double nowMs()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // At 10,000,000 ticks a second, a difference of 25,000 ticks gives 2.5 ms.
    return 1000.0 * static_cast<double>(now.QuadPart - loaded.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void logLine(const std::string& line)
{
    // A lock of its own, because Factory logs without the system's lock while Stream logs under
    // it.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    // Opened and closed for each line, so that a line is in the file as soon as this returns. If
    // the file cannot be opened, the line is dropped.
    if (FILE* log = std::fopen((script().folder + "\\log.txt").c_str(), "ab")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

} // namespace fakeaudio
