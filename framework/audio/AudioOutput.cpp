/*
 * Keeps a thread that pulls frames from the mixer and hands them to the audio device. The owner
 * stores program time with follow; for the free part of the device's buffer the thread works out
 * in expected where that time will be when the part is heard, and fill has the playhead play or
 * stand still there. playWasapi calls playOn for one device after another until stop, and turns to
 * playWaveOut when WASAPI cannot be used. position is shared under the lock, and report has to
 * bear being called on the output's thread.
 */
#include "audio/AudioOutput.h"

#include "audio/ProgramWaveFormat.h"
#include "audio/Resampler.h"
#include "audio/SampleSource.h"
#include "audio/WaveOutPlayer.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tovrel {

namespace {

// The device's buffer: a few of its 10 ms periods.
constexpr REFERENCE_TIME bufferDuration = 300000; // 30 ms in 100 ns units
// Program time runs on between two frames by the clock, at most this long (a slow frame).
constexpr double maxExtrapolation = 0.25;

std::string hresultText(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// Takes the pointer by reference and clears it, so playOn can release one that was never made, or
// release client and make it anew.
template <typename T> void releaseCom(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// Signals an event when the default output device for the console role changes, on the system's
// thread that sends the notification.
class DefaultDeviceWatch : public IMMNotificationClient {
public:
    explicit DefaultDeviceWatch(HANDLE changed) : changed(changed) {}

    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Owned by AudioOutput's thread, which unregisters it before it goes: never deleted here.
        return InterlockedDecrement(&references);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IMMNotificationClient)) {
            *object = static_cast<IMMNotificationClient*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override
    {
        // The system tells of each role and direction separately; one of them is enough to act on.
        // Only the event is set here, and the work is done on the output's own thread.
        if (flow == eRender && role == eConsole)
            SetEvent(changed);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    HANDLE changed;
    LONG references = 1;
};

// The layout of a mix format that the Resampler can write: float, or PCM of 2 to 4 bytes.
bool readMixFormat(const WAVEFORMATEX& format, DeviceFormat& device)
{
    // An extensible format has 22 more bytes than WAVEFORMATEX, and its sub-format's first field
    // holds the plain tag for PCM and float.
    WORD tag = format.wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22)
        tag = static_cast<WORD>(reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat.Data1);
    if (format.nChannels == 0 || format.nSamplesPerSec == 0)
        return false;
    device.rate = static_cast<int>(format.nSamplesPerSec);
    device.channels = format.nChannels;
    // The room a sample takes up, not its valid bits: a block of 8 bytes for 2 channels gives 4,
    // even when only 24 bits of it count.
    device.bytesPerSample = format.nBlockAlign / format.nChannels;
    device.isFloat = tag == WAVE_FORMAT_IEEE_FLOAT;
    if (device.isFloat)
        return device.bytesPerSample == 4;
    return tag == WAVE_FORMAT_PCM && device.bytesPerSample >= 2 && device.bytesPerSample <= 4;
}

} // namespace

AudioOutput::AudioOutput(Mixer& mixer, Report report, Interface use)
    : mixer(mixer), report(std::move(report)), use(use)
{
    // Fixed while the system runs, so it is read once and used on the thread without the lock.
    QueryPerformanceFrequency(&frequency);
}

AudioOutput::~AudioOutput()
{
    stop();
}

void AudioOutput::start()
{
    if (thread.joinable())
        return;
    // Manual reset: once set it stays set, so whichever wait the thread comes to next sees it.
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent == nullptr) {
        report("Sound: cannot start the audio output; the picture goes on without sound");
        return;
    }
    thread = std::thread([this] { play(); });
}

void AudioOutput::stop()
{
    if (!thread.joinable())
        return;
    // The event may be closed only after the join, since the thread waits on it until then.
    // Afterwards start can be called again.
    SetEvent(stopEvent);
    thread.join();
    CloseHandle(stopEvent);
    stopEvent = nullptr;
}

void AudioOutput::follow(std::int64_t sample, bool running)
{
    std::lock_guard<std::mutex> guard(lock);
    position.sample = sample;
    position.running = running;
    // Stamped under the same lock as the sample, so that expected never pairs a new sample with an
    // old time.
    QueryPerformanceCounter(&position.stamp);
}

void AudioOutput::setMuted(bool muted)
{
    std::lock_guard<std::mutex> guard(lock);
    position.muted = muted;
}

// Adds the time since follow to its sample: 0.1 s later with 441 frames queued, sample 44100
// becomes 44100 + 4410 + 441 = 48951. Standing still, the sample is given unchanged, without
// ahead.
AudioOutput::Position AudioOutput::expected(int ahead) const
{
    Position now;
    {
        std::lock_guard<std::mutex> guard(lock);
        now = position;
    }
    if (!now.running)
        return now;
    LARGE_INTEGER time;
    QueryPerformanceCounter(&time);
    double since = static_cast<double>(time.QuadPart - now.stamp.QuadPart) / static_cast<double>(frequency.QuadPart);
    // At most 0.25 s, or 11025 samples: when follow is not called for longer, the expected time
    // stops moving on.
    since = since < maxExtrapolation ? since : maxExtrapolation;
    now.sample += static_cast<std::int64_t>(std::llround(since * audioSampleRate)) + ahead;
    return now;
}

void AudioOutput::fill(std::int16_t* frames, int count, int ahead)
{
    const Position now = expected(ahead);
    if (now.running)
        playhead.play(mixer, now.sample, now.muted, frames, count);
    else
        playhead.standStill(now.sample, frames, count);
}

void AudioOutput::play()
{
    // A successful call, also one that finds COM set up already, has to be paired with
    // CoUninitialize; a failed one must not be.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (use == Interface::waveOut)
        playWaveOut("");
    else
        playWasapi();
    if (com)
        CoUninitialize();
}

void AudioOutput::playWasapi()
{
    IMMDeviceEnumerator* enumerator = nullptr;
    const HRESULT made = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                          __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator));
    HANDLE defaultChanged = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::string why;
    bool unusable = false;
    if (FAILED(made) || defaultChanged == nullptr) {
        why = "no WASAPI on this system (" + hresultText(made) + ")";
        unusable = true;
    } else {
        DefaultDeviceWatch watch(defaultChanged);
        // Without the notifications playing still works, but the wait below then ends only with
        // stop.
        const bool watching = SUCCEEDED(enumerator->RegisterEndpointNotificationCallback(&watch));
        for (;;) {
            const Ended ended = playOn(enumerator, defaultChanged, why);
            unusable = ended == Ended::unusable;
            if (ended != Ended::deviceGone)
                break;
            // Until a new default device comes, or the end.
            const HANDLE events[2] = {stopEvent, defaultChanged};
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
                break;
        }
        if (watching)
            enumerator->UnregisterEndpointNotificationCallback(&watch);
    }
    releaseCom(enumerator);
    if (defaultChanged != nullptr)
        CloseHandle(defaultChanged);
    // Comes last, with the watch and the enumerator gone, since playWaveOut plays until stop.
    if (unusable)
        playWaveOut(why);
}

void AudioOutput::playWaveOut(const std::string& why)
{
    std::string failure;
    playhead.beginStream();
    const FillFrames fillFrames = [this](std::int16_t* frames, int count, int ahead) { fill(frames, count, ahead); };
    if (!playThroughWaveOut(stopEvent, fillFrames, failure))
        report("Sound: " + (why.empty() ? "" : why + ", and ") + failure + "; the picture goes on without sound");
}

AudioOutput::Ended AudioOutput::playOn(void* enumeratorObject, HANDLE defaultChanged, std::string& why)
{
    IMMDeviceEnumerator* enumerator = static_cast<IMMDeviceEnumerator*>(enumeratorObject);
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    IAudioRenderClient* render = nullptr;
    HANDLE bufferReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Stands for every way out but stop and a refusal: no device, a failed step, a device lost or
    // replaced by a new default.
    Ended ended = Ended::deviceGone;
    // Set when the device is played in its own mix format.
    std::unique_ptr<Resampler> resampler;
    DeviceFormat deviceFormat;
    // Whether the device takes neither format: WASAPI cannot play here.
    bool refused = false;

    const WAVEFORMATEX format = programWaveFormat();

    // Each step runs only when those before it succeeded; step holds what a failure from there on
    // is reported as.
    HRESULT result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    const char* step = "no audio device";
    if (SUCCEEDED(result)) {
        step = "the audio device cannot be opened";
        result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client));
    }
    if (SUCCEEDED(result)) {
        // The system converts 44,100 Hz 16-bit to the device's own mix format.
        const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                            AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
        step = "the audio device refuses 44,100 Hz 16-bit stereo";
        result = client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, bufferDuration, 0, &format, nullptr);
        if (FAILED(result)) {
            // A system that converts no PCM for us: the device's own mix format, converted here,
            // on a client of its own, since one whose Initialize failed may not be used again.
            releaseCom(client);
            step = "the audio device refuses 44,100 Hz 16-bit stereo and its own mix format";
            WAVEFORMATEX* mixFormat = nullptr;
            HRESULT mixResult = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client));
            if (SUCCEEDED(mixResult))
                mixResult = client->GetMixFormat(&mixFormat);
            if (SUCCEEDED(mixResult) && readMixFormat(*mixFormat, deviceFormat))
                mixResult = client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, bufferDuration,
                                               0, mixFormat, nullptr);
            else if (SUCCEEDED(mixResult))
                mixResult = AUDCLNT_E_UNSUPPORTED_FORMAT;
            // GetMixFormat's memory is the caller's to free, and only after Initialize has read
            // it; null, when it was never fetched, does nothing.
            CoTaskMemFree(mixFormat);
            result = mixResult;
            if (SUCCEEDED(result))
                resampler.reset(new Resampler(audioSampleRate, deviceFormat));
            else
                refused = true;
        }
    }
    UINT32 bufferFrames = 0;
    // An event-driven client needs its event before Start, which fails without one.
    if (SUCCEEDED(result))
        result = client->SetEventHandle(bufferReady);
    if (SUCCEEDED(result))
        result = client->GetBufferSize(&bufferFrames);
    if (SUCCEEDED(result))
        result = client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render));
    if (SUCCEEDED(result))
        result = client->Start();

    if (refused) {
        // Said only if waveOut cannot play either.
        why = std::string(step) + " (" + hresultText(result) + ")";
        ended = Ended::unusable;
    } else if (FAILED(result)) {
        // Once per loss: a next default device that fails as well adds no second line.
        if (!reported)
            report(std::string("Sound: ") + step + " (" + hresultText(result) + "); the picture goes on without sound");
        reported = true;
    } else {
        if (reported)
            report("Sound: playing on the default audio device");
        reported = false;
        playhead.beginStream();
        // With several set at once the lowest index wins, so stop comes before a device change,
        // and that before more sound.
        const HANDLE events[3] = {stopEvent, defaultChanged, bufferReady};
        for (;;) {
            // After 2 s without an event the client is asked all the same, so a lost device that
            // signals nothing more can show up as a failed call.
            const DWORD woken = WaitForMultipleObjects(3, events, FALSE, 2000);
            if (woken == WAIT_OBJECT_0) {
                ended = Ended::stopped;
                break;
            }
            // A new default device: this one is let go and the next opened.
            if (woken == WAIT_OBJECT_0 + 1) {
                // The wait has cleared this auto-reset event; set again, it makes the wait in
                // playWasapi return at once, so the new device is opened without a further change.
                SetEvent(defaultChanged);
                break;
            }
            UINT32 padding = 0;
            result = client->GetCurrentPadding(&padding);
            BYTE* data = nullptr;
            // A buffer of 1440 frames with 480 still queued takes 960 more. After a failed call
            // padding means nothing, and the checks below keep free from being used.
            const UINT32 free = bufferFrames - padding;
            if (SUCCEEDED(result) && free > 0)
                result = render->GetBuffer(free, &data);
            if (SUCCEEDED(result) && free > 0 && resampler) {
                // The frames queued, in the program's samples.
                const int ahead = static_cast<int>(static_cast<std::int64_t>(padding) * audioSampleRate / deviceFormat.rate);
                // 480 frames queued at 48,000 Hz last 10 ms, so ahead is 441.
                resampler->produce(static_cast<int>(free), [this, ahead](std::int16_t* frames, int count) { fill(frames, count, ahead); },
                                   data);
            } else if (SUCCEEDED(result) && free > 0) {
                fill(reinterpret_cast<std::int16_t*>(data), static_cast<int>(free), static_cast<int>(padding));
            }
            if (SUCCEEDED(result) && free > 0)
                result = render->ReleaseBuffer(free, 0);
            // ended stays deviceGone, so playWasapi waits for another default device.
            if (FAILED(result)) {
                report("Sound: the audio device went away (" + hresultText(result) +
                       "); the picture goes on without sound");
                reported = true;
                break;
            }
        }
        client->Stop();
    }
    releaseCom(render);
    releaseCom(client);
    releaseCom(device);
    if (bufferReady != nullptr)
        CloseHandle(bufferReady);
    return ended;
}

} // namespace tovrel
