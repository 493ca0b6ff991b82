// A plain WASAPI client, for measuring how long the default device takes to play what WASAPI
// says it plays: shared mode, event driven, 44,100 Hz 16-bit stereo through the system's
// conversion, a 30 ms buffer (as the program's own output), every sample naming itself as the
// sound-timing benchmark's sound pass does (index % 32768 left, 1 + index / 32768 right).
//     SinkLatencyClient.exe SECONDS
// Prints, at every 20th wake-up,
//     WALL POSITION
// WALL being the system's clock in seconds since 1970, and POSITION the sample that IAudioClock
// says the device plays then.

#include "WallClock.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

int fail(const char* step, HRESULT result)
{
    std::fprintf(stderr, "SinkLatencyClient: %s failed (0x%08lX)\n", step, static_cast<unsigned long>(result));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 0.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: SinkLatencyClient SECONDS\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Released by the process's end: the client plays until then.
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    IAudioRenderClient* render = nullptr;
    IAudioClock* clock = nullptr;
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                      reinterpret_cast<void**>(&enumerator));
    if (FAILED(result))
        return fail("CoCreateInstance", result);
    if (FAILED(result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)))
        return fail("GetDefaultAudioEndpoint", result);
    if (FAILED(result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))))
        return fail("Activate", result);
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    if (FAILED(result = client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 300000, 0, &format, nullptr)))
        return fail("Initialize", result);
    const HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    UINT32 bufferFrames = 0;
    UINT64 frequency = 0;
    if (FAILED(result = client->SetEventHandle(ready)) || FAILED(result = client->GetBufferSize(&bufferFrames)) ||
        FAILED(result = client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render))) ||
        FAILED(result = client->GetService(__uuidof(IAudioClock), reinterpret_cast<void**>(&clock))) ||
        FAILED(result = clock->GetFrequency(&frequency)) || FAILED(result = client->Start()))
        return fail("starting the stream", result);

    const double end = wallClock() + seconds;
    long long written = 0;
    for (int wakeUp = 1; wallClock() < end; ++wakeUp) {
        WaitForSingleObject(ready, 2000);
        UINT32 padding = 0;
        BYTE* data = nullptr;
        if (FAILED(result = client->GetCurrentPadding(&padding)))
            return fail("GetCurrentPadding", result);
        const UINT32 free = bufferFrames - padding;
        if (free > 0 && SUCCEEDED(result = render->GetBuffer(free, &data))) {
            short* frames = reinterpret_cast<short*>(data);
            for (UINT32 i = 0; i < free; ++i, ++written) {
                frames[2 * i] = static_cast<short>(written % 32768);
                frames[2 * i + 1] = static_cast<short>(1 + written / 32768);
            }
            result = render->ReleaseBuffer(free, 0);
        }
        if (FAILED(result))
            return fail("writing", result);
        UINT64 position = 0;
        if (wakeUp % 20 == 0 && SUCCEEDED(clock->GetPosition(&position, nullptr)))
            // The clock counts in its own frequency's units per second.
            std::printf("%.6f %.1f\n", wallClock(), static_cast<double>(position) * 44100.0 / static_cast<double>(frequency));
    }
    client->Stop();
    return 0;
}
