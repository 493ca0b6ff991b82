#pragma once

#include "Unknown.h"
#include "WaveWriter.h"

#include <audioclient.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fakeaudio {

// A shared-mode, event-driven stream on one device: IAudioClient, with the IAudioRenderClient of
// GetService writing into it. It takes the device's mix format, or any PCM or float format with
// AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM where the script lets the system convert. What the program
// releases goes into the stream's files (FakeAudio.h) and plays in real time from Start on. Once
// its device is lost, every call answers AUDCLNT_E_DEVICE_INVALIDATED.
class Stream : public Unknown<IAudioClient> {
public:
    explicit Stream(int device) : device(device) {}
    ~Stream() override;

    HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME duration, REFERENCE_TIME period,
                                         const WAVEFORMATEX* format, LPCGUID session) override;
    HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32* frames) override;
    HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32* frames) override;
    HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX** format) override;
    HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Start() override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE event) override;
    HRESULT STDMETHODCALLTYPE GetService(REFIID id, void** service) override;

    // IAudioRenderClient's, through the object GetService gives.
    HRESULT getBuffer(UINT32 frames, BYTE** data);
    HRESULT releaseBuffer(UINT32 frames, DWORD flags);

    // For the clock, under the system's lock: a period has passed, and the event is signalled.
    void period();
    // Signals the event, so that the program calls and learns of a loss.
    void wake();
    int deviceNumber() const { return device; }
    // Whether the stream runs and has not yet answered a call since its device was lost.
    bool unaware() const { return running && !toldLost; }

private:
    HRESULT lost();
    // What a call of an initialized stream answers before it acts: the loss of the device, or
    // AUDCLNT_E_NOT_INITIALIZED; S_OK when it may go on.
    HRESULT refusal();
    // The frames of the device's time since the stream started, not counting time stopped.
    std::int64_t deviceFrames(double now) const;
    UINT32 padding(double now) const;
    // The format the stream was initialized with.
    const WAVEFORMATEX& format() const;
    double rate() const;

    const int device;
    bool initialized = false;
    bool running = false;
    bool toldLost = false;
    std::vector<unsigned char> formatBytes;
    UINT32 bufferFrames = 0;
    HANDLE event = nullptr;
    std::vector<BYTE> buffer;
    UINT32 handedOut = 0; // frames of the buffer GetBuffer gave, not yet released
    std::int64_t written = 0;
    // Where in the device's time the frames written so far end: each buffer plays from there, or
    // from the time it comes if the device has run dry (and played silence) before it.
    std::int64_t queueEnd = 0;
    // When the device's time was 0, with the time stopped left out; the device's time at Stop.
    double startedAt = 0.0;
    std::int64_t stoppedAt = 0;
    WaveWriter wave;
    FILE* times = nullptr;
};

} // namespace fakeaudio
