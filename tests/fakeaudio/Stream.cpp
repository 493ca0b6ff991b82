/*
 * Nothing is sounded here: a stream works out from the clock how far its device would have played,
 * and derives the padding and the free room from that. The program calls Initialize,
 * SetEventHandle and Start, and writes through the RenderClient of GetService, which leads back to
 * getBuffer and releaseBuffer. Each release appends the samples to the WAV file, notes when they
 * play and moves queueEnd on. The calls from the program take the system's lock, which the clock's
 * thread also holds while it signals the events.
 */
#include "Stream.h"

#include "AudioSystem.h"
#include "FakeAudio.h"

#include <algorithm>
#include <cstring>

namespace fakeaudio {

namespace {

// The device takes 10 ms from every running stream at each of its periods.
constexpr REFERENCE_TIME periodDuration = 100000; // in 100 ns units

const WAVEFORMATEX& mixFormat()
{
    return script().mix.Format;
}

bool isFloat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22)
        return reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT;
    return format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
}

// The same layout of samples as the mix format, whatever the tag that names it.
bool isMixFormat(const WAVEFORMATEX& format)
{
    const WAVEFORMATEX& mix = mixFormat();
    // The block size stands in for the sample size: stereo in 3-byte samples has 6 bytes a frame,
    // in 4-byte samples 8. Valid bits and channel mask are not compared.
    return format.nSamplesPerSec == mix.nSamplesPerSec && format.nChannels == mix.nChannels &&
           format.nBlockAlign == mix.nBlockAlign && isFloat(format) == isFloat(mix);
}

bool isConvertible(const WAVEFORMATEX& format)
{
    WORD tag = format.wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22)
        tag = static_cast<WORD>(reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat.Data1);
    // A rate of 0 must not get through, since releaseBuffer and Start divide by it.
    return (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) && format.nChannels > 0 && format.nSamplesPerSec > 0;
}

// IAudioRenderClient of a stream, holding it while the program holds this.
class RenderClient : public Unknown<IAudioRenderClient> {
public:
    explicit RenderClient(Stream* stream) : stream(stream) { stream->AddRef(); }
    ~RenderClient() override { stream->Release(); }

    HRESULT STDMETHODCALLTYPE GetBuffer(UINT32 frames, BYTE** data) override { return stream->getBuffer(frames, data); }
    HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 frames, DWORD flags) override { return stream->releaseBuffer(frames, flags); }

private:
    Stream* stream;
};

} // namespace

Stream::~Stream()
{
    // Without the lock the clock's thread could signal a stream that is half destroyed.
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    // This also runs for a stream whose Initialize did not succeed, so removeStream has to accept
    // one that was not added.
    removeStream(this);
    if (times != nullptr)
        std::fclose(times);
}

HRESULT Stream::lost()
{
    // Makes unaware() false, which shows that the program has now heard of the loss from this
    // stream.
    toldLost = true;
    return AUDCLNT_E_DEVICE_INVALIDATED;
}

HRESULT Stream::refusal()
{
    // The loss comes before the check for initialization, so a lost device gives the same answer
    // in either state.
    if (deviceLost(device))
        return lost();
    return initialized ? S_OK : AUDCLNT_E_NOT_INITIALIZED;
}

const WAVEFORMATEX& Stream::format() const
{
    // Valid only after Initialize has filled formatBytes; callers get here after refusal() has let
    // them through.
    return *reinterpret_cast<const WAVEFORMATEX*>(formatBytes.data());
}

double Stream::rate() const
{
    return format().nSamplesPerSec;
}

std::int64_t Stream::deviceFrames(double now) const
{
    // At 48000 Hz, 25 ms after startedAt gives 25 * 48000 / 1000 = 1200 frames. While stopped, the
    // count stands still at stoppedAt.
    return running ? static_cast<std::int64_t>((now - startedAt) * rate() / 1000.0) : stoppedAt;
}

UINT32 Stream::padding(double now) const
{
    // With queueEnd at 1440 and the device at 1200, 240 frames wait. Once the device is past
    // queueEnd the difference is negative, and without the clamp it would become a huge unsigned
    // number.
    return static_cast<UINT32>(std::max<std::int64_t>(0, queueEnd - deviceFrames(now)));
}

HRESULT Stream::Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME duration, REFERENCE_TIME, const WAVEFORMATEX* format,
                           LPCGUID)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    if (deviceLost(device))
        return lost();
    if (initialized)
        return AUDCLNT_E_ALREADY_INITIALIZED;
    if (mode != AUDCLNT_SHAREMODE_SHARED)
        return E_NOTIMPL;
    if (format == nullptr)
        return E_POINTER;
    const bool converted = (flags & AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM) != 0 && script().converts && isConvertible(*format);
    // A refused stream stays uninitialized and takes no number, so the program may call Initialize
    // again with another format.
    if (!isMixFormat(*format) && !converted) {
        logLine("refused: " + formatText(*format));
        return AUDCLNT_E_UNSUPPORTED_FORMAT;
    }
    // Plain PCM does not use cbSize, so its value is not relied on there. The copy is needed
    // because the caller's format need not outlast the call.
    const size_t size = format->wFormatTag == WAVE_FORMAT_PCM ? sizeof(WAVEFORMATEX) : sizeof(WAVEFORMATEX) + format->cbSize;
    formatBytes.assign(reinterpret_cast<const unsigned char*>(format), reinterpret_cast<const unsigned char*>(format) + size);
    // At least two periods, as Windows rounds a shorter request up.
    duration = std::max(duration, 2 * periodDuration);
    // Rounded up to whole frames: 200000 units at 11025 Hz are 220.5 frames and give 221.
    bufferFrames = static_cast<UINT32>((duration * format->nSamplesPerSec + 9999999) / 10000000);
    buffer.resize(static_cast<size_t>(bufferFrames) * format->nBlockAlign);
    initialized = true;

    const int number = addStream(this);
    const std::string name = script().folder + "\\" + std::to_string(number);
    // If a file cannot be opened, the stream still runs: append returns early, and releaseBuffer
    // checks times for null.
    wave.open(name + ".wav", *format);
    times = std::fopen((name + ".times").c_str(), "wb");
    logLine("stream " + std::to_string(number) + " on device " + std::to_string(device) + ": " + formatText(*format));
    return S_OK;
}

HRESULT Stream::GetBufferSize(UINT32* frames)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    *frames = bufferFrames;
    return S_OK;
}

HRESULT Stream::GetCurrentPadding(UINT32* frames)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    *frames = padding(nowMs());
    return S_OK;
}

HRESULT Stream::GetMixFormat(WAVEFORMATEX** format)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    // No check for initialization here, because a program asks for the mix format in order to
    // choose what it passes to Initialize.
    if (deviceLost(device))
        return lost();
    *format = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE)));
    if (*format == nullptr)
        return E_OUTOFMEMORY;
    // The caller owns this copy and frees it with CoTaskMemFree.
    std::memcpy(*format, &script().mix, sizeof(WAVEFORMATEXTENSIBLE));
    return S_OK;
}

HRESULT Stream::Start()
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    if (event == nullptr)
        return AUDCLNT_E_EVENTHANDLE_NOT_SET;
    if (running)
        return AUDCLNT_E_NOT_STOPPED;
    // The start is dated back by what was already played, so the device's time goes on where it
    // stopped. With stoppedAt at 4800 and 48000 Hz that is 100 ms: a start at 5000 ms sets 4900.
    startedAt = nowMs() - 1000.0 * static_cast<double>(stoppedAt) / rate();
    running = true;
    streamStarted();
    // The first period asks for data at once.
    SetEvent(event);
    return S_OK;
}

HRESULT Stream::Stop()
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    // Must come before running is cleared, since deviceFrames then returns the old stoppedAt. On a
    // stream already stopped it changes nothing.
    stoppedAt = deviceFrames(nowMs());
    running = false;
    return S_OK;
}

HRESULT Stream::SetEventHandle(HANDLE handle)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    // The handle stays the program's: it is not duplicated or closed here, so it must remain open
    // while the stream may signal it.
    event = handle;
    return S_OK;
}

HRESULT Stream::GetService(REFIID id, void** service)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    *service = nullptr;
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    if (id != __uuidof(IAudioRenderClient))
        return E_NOINTERFACE;
    *service = static_cast<IAudioRenderClient*>(new RenderClient(this));
    return S_OK;
}

HRESULT Stream::getBuffer(UINT32 frames, BYTE** data)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    *data = nullptr;
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    // One buffer may be out at a time; releaseBuffer sets this back to 0.
    if (handedOut != 0)
        return AUDCLNT_E_OUT_OF_ORDER;
    // With 960 frames in all and 240 still waiting, up to 720 may be asked for.
    if (frames > bufferFrames - padding(nowMs()))
        return AUDCLNT_E_BUFFER_TOO_LARGE;
    // The program gets the start of the same memory each time. It need not be a ring, because
    // releaseBuffer writes the samples out before the next buffer is given.
    handedOut = frames;
    *data = buffer.data();
    return S_OK;
}

HRESULT Stream::releaseBuffer(UINT32 frames, DWORD flags)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    const HRESULT refused = refusal();
    if (FAILED(refused))
        return refused;
    // Fewer frames than were handed out may come back, even 0. Without a buffer out, any count
    // above 0 is refused.
    if (frames > handedOut)
        return AUDCLNT_E_INVALID_SIZE;
    const size_t bytes = static_cast<size_t>(frames) * format().nBlockAlign;
    // With this flag the program need not have filled the buffer, so old samples are cleared
    // before they reach the file.
    if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0)
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), BYTE(0));
    // The first of these frames plays once those queued before it have.
    const std::int64_t start = std::max(queueEnd, deviceFrames(nowMs()));
    // written counts frames in the file, start frames of the device's time, and they part when the
    // device runs dry. With written and queueEnd at 960, the device at 1200, 48000 Hz and
    // startedAt at 1000 ms, the line is "960 1025.00"; 480 frames then move queueEnd to 1680, with
    // no gap in the WAV file.
    if (times != nullptr && frames > 0) {
        std::fprintf(times, "%lld %.2f\n", static_cast<long long>(written), startedAt + 1000.0 * static_cast<double>(start) / rate());
        // Flushed at once, so that the line outlasts an abrupt end of the process.
        std::fflush(times);
    }
    wave.append(buffer.data(), bytes);
    written += frames;
    queueEnd = start + frames;
    handedOut = 0;
    return S_OK;
}

void Stream::period()
{
    // A lost device has no more periods; its streams are signalled through wake instead.
    if (running && !deviceLost(device))
        SetEvent(event);
}

void Stream::wake()
{
    // The loss is not checked, as this call is there to report it. The event is null until the
    // program has set one.
    if (event != nullptr)
        SetEvent(event);
}

} // namespace fakeaudio
