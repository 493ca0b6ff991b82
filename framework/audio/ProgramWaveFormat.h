#pragma once

#include "audio/SampleSource.h"

#include <windows.h>

#include <mmreg.h>

namespace tovrel {

// The program's own sound as Windows' audio interfaces name it: 44,100 Hz 16-bit stereo PCM.
inline WAVEFORMATEX programWaveFormat()
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = audioChannels;
    format.nSamplesPerSec = audioSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = audioChannels * 2;
    format.nAvgBytesPerSec = audioSampleRate * format.nBlockAlign;
    return format;
}

} // namespace tovrel
