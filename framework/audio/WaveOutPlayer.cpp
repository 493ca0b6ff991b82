#include "audio/WaveOutPlayer.h"

#include "audio/ProgramWaveFormat.h"
#include "audio/SampleSource.h"

#include <mmsystem.h>

#include <vector>

namespace tovrel {

namespace {

// Four buffers of 10 ms: 40 ms of latency, about what the shared WASAPI stream has.
constexpr int bufferCount = 4;
constexpr int bufferFrames = audioSampleRate / 100;

std::string errorText(const char* what, MMRESULT result)
{
    return std::string(what) + " (MMSYSERR " + std::to_string(result) + ")";
}

} // namespace

bool playThroughWaveOut(HANDLE stop, const FillFrames& fill, std::string& failure)
{
    const WAVEFORMATEX format = programWaveFormat();

    // Signalled whenever a buffer has played.
    HANDLE played = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (played == nullptr) {
        failure = "waveOut cannot be started";
        return false;
    }
    HWAVEOUT out = nullptr;
    MMRESULT result = waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(played), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        CloseHandle(played);
        failure = errorText("waveOut cannot be opened", result);
        return false;
    }

    std::vector<std::int16_t> samples(static_cast<size_t>(bufferCount * bufferFrames * audioChannels));
    WAVEHDR headers[bufferCount] = {};
    int prepared = 0;
    for (; prepared < bufferCount && result == MMSYSERR_NOERROR; ++prepared) {
        headers[prepared].lpData = reinterpret_cast<LPSTR>(samples.data() + prepared * bufferFrames * audioChannels);
        headers[prepared].dwBufferLength = bufferFrames * format.nBlockAlign;
        result = waveOutPrepareHeader(out, &headers[prepared], sizeof(WAVEHDR));
        // Not yet queued: free to be filled, as a buffer that has played is.
        headers[prepared].dwFlags |= WHDR_DONE;
    }
    if (result != MMSYSERR_NOERROR)
        failure = errorText("waveOut cannot be opened", result);

    // Buffers play in the order written; the oldest is the next to come back.
    int oldest = 0;
    while (result == MMSYSERR_NOERROR) {
        // At most a round of the buffers between two looks at `stop`.
        for (int round = 0; round < bufferCount && (headers[oldest].dwFlags & WHDR_DONE);
             ++round, oldest = (oldest + 1) % bufferCount) {
            int queued = 0;
            for (const WAVEHDR& header : headers)
                queued += (header.dwFlags & WHDR_DONE) ? 0 : 1;
            fill(reinterpret_cast<std::int16_t*>(headers[oldest].lpData), bufferFrames, queued * bufferFrames);
            result = waveOutWrite(out, &headers[oldest], sizeof(WAVEHDR));
            if (result != MMSYSERR_NOERROR) {
                failure = errorText("the waveOut device went away", result);
                break;
            }
        }
        const HANDLE events[2] = {stop, played};
        if (result != MMSYSERR_NOERROR || WaitForMultipleObjects(2, events, FALSE, 2000) == WAIT_OBJECT_0)
            break;
    }

    waveOutReset(out);
    for (int i = 0; i < prepared; ++i)
        waveOutUnprepareHeader(out, &headers[i], sizeof(WAVEHDR));
    waveOutClose(out);
    CloseHandle(played);
    return result == MMSYSERR_NOERROR;
}

} // namespace tovrel
