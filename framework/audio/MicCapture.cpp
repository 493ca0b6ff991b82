/*
 * Captures the default recording device on one thread and keeps its newest mono samples in a ring.
 * open starts the thread and waits for its verdict; the thread sets up WASAPI, then loops, mixing
 * each packet to mono and handing it to push, while latest copies samples out on the caller's
 * thread. The mutex covers the ring and its count, and the atomic stop_ ends the loop. The
 * destructor joins the thread, so the object outlives it.
 */
#include "audio/MicCapture.h"

#include "audio/SampleSource.h"


#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <chrono>

namespace tovrel {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T> struct Released {
    T* p = nullptr;
    ~Released()
    {
        if (p != nullptr)
            p->Release();
    }
};

std::string failed(const char* what, HRESULT result)
{
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string(what) + " failed (" + code + ")";
}

// Whether the samples are 32-bit floats: the tag says so, or the extensible format's subtype,
// whose first field is the tag it extends.
bool isFloat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return true;
    // cbSize counts the bytes after the basic structure; the extensible format needs 22, checked
    // before the cast reads its subtype.
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22)
        return reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT;
    return false;
}

} // namespace

MicCapture::~MicCapture()
{
    // Set before the join: the capture loop sees it after a wait of at most 100 ms, and without it
    // the join would not return.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::unique_ptr<MicCapture> MicCapture::open(std::string& reason)
{
    std::unique_ptr<MicCapture> mic(new MicCapture);
    // The thread says whether the device started: 1 yes, -1 no (with the reason).
    std::atomic<int> started{0};
    // The thread writes this local by reference, so open must not return before started changes;
    // the thread sets the reason first and touches neither afterwards.
    std::string failure;
    mic->thread_ = std::thread(&MicCapture::run, mic.get(), std::ref(failure), std::ref(started));
    while (started.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (started.load() < 0) {
        mic->thread_.join();
        reason = failure;
        return nullptr;
    }
    return mic;
}

void MicCapture::run(std::string& reason, std::atomic<int>& started)
{
    // The capture's COM objects live on this thread alone, in its own apartment, and are released
    // before it is left.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    captureUntilStopped(reason, started);
    if (SUCCEEDED(com))
        CoUninitialize();
}

// Each setup step runs only while result is a success, so the first failure falls through to one
// exit, where step names the stage under way.
void MicCapture::captureUntilStopped(std::string& reason, std::atomic<int>& started)
{
    Released<IMMDeviceEnumerator> enumerator;
    Released<IMMDevice> device;
    Released<IAudioClient> client;
    Released<IAudioCaptureClient> capture;
    WAVEFORMATEX* format = nullptr;
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                      reinterpret_cast<void**>(&enumerator.p));
    const char* step = "creating the device enumerator";
    if (SUCCEEDED(result)) {
        step = "finding the default recording device";
        result = enumerator.p->GetDefaultAudioEndpoint(eCapture, eConsole, &device.p);
    }
    if (SUCCEEDED(result)) {
        step = "opening the recording device";
        result = device.p->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client.p));
    }
    if (SUCCEEDED(result))
        result = client.p->GetMixFormat(&format);
    if (SUCCEEDED(result)) {
        step = "starting the recording device";
        // Mono floats at the rate music plays at, so that a bin of the spectrum is the same
        // frequency for every input, converted by the system where it can; else the device's own
        // format. 100 ms of buffer, filled in periods of the device's own.
        WAVEFORMATEX wanted = {};
        wanted.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
        wanted.nChannels = 1;
        wanted.nSamplesPerSec = audioSampleRate;
        wanted.wBitsPerSample = 32;
        wanted.nBlockAlign = 4;
        wanted.nAvgBytesPerSec = wanted.nSamplesPerSec * wanted.nBlockAlign;
        const DWORD convert = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
        // The buffer length is in units of 100 ns, so 1,000,000 is 100 ms. On success the wanted
        // format overwrites the device's, so the code below reads sample type and channel count
        // from one place; a refusal leaves the device's format for the second attempt.
        if (SUCCEEDED(client.p->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK | convert, 1000000,
                                           0, &wanted, nullptr))) {
            *format = wanted;
        } else {
            result = client.p->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 1000000, 0, format,
                                          nullptr);
        }
    }
    if (SUCCEEDED(result))
        result = client.p->SetEventHandle(ready);
    if (SUCCEEDED(result))
        result = client.p->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&capture.p));
    const bool floats = format != nullptr && isFloat(*format) && format->wBitsPerSample == 32;
    const bool shorts = format != nullptr && !floats && format->wBitsPerSample == 16;
    if (SUCCEEDED(result) && !floats && !shorts) {
        result = E_FAIL;
        step = "reading the recording device's format";
    }
    if (SUCCEEDED(result))
        result = client.p->Start();
    if (FAILED(result)) {
        reason = result == HRESULT(0x80070490) ? std::string("there is no recording device") : failed(step, result);
        if (format != nullptr)
            CoTaskMemFree(format);
        CloseHandle(ready);
        started = -1;
        return;
    }
    const int channels = format->nChannels;
    started = 1;

    std::vector<float> mono;
    while (!stop_) {
        // The timeout lets stop_ be noticed even when the device signals nothing.
        WaitForSingleObject(ready, 100);
        UINT32 packet = 0;
        // One wake-up may find several packets, so they are taken until the size is 0.
        while (!stop_ && SUCCEEDED(capture.p->GetNextPacketSize(&packet)) && packet > 0) {
            BYTE* data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            if (FAILED(capture.p->GetBuffer(&data, &frames, &flags, nullptr, nullptr)))
                break;
            // Zeros stand for a packet flagged silent, whose data is not to be read.
            mono.assign(frames, 0.0f);
            if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) == 0) {
                for (UINT32 i = 0; i < frames; ++i) {
                    float sum = 0.0f;
                    for (int c = 0; c < channels; ++c) {
                        // Samples are interleaved: with 2 channels, frame 3's second one is at 3 x
                        // 2 + 1 = 7.
                        const std::size_t at = static_cast<std::size_t>(i) * channels + c;
                        sum += floats ? reinterpret_cast<const float*>(data)[at]
                                      : reinterpret_cast<const std::int16_t*>(data)[at] / 32768.0f;
                    }
                    mono[i] = sum / channels;
                }
            }
            // mono holds a copy by now, so the device's buffer goes back before push can wait for
            // the lock.
            capture.p->ReleaseBuffer(frames);
            push(mono.data(), static_cast<int>(frames));
        }
    }
    client.p->Stop();
    CoTaskMemFree(format);
    CloseHandle(ready);
}

void MicCapture::push(const float* mono, int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // written_ counts on past the ring's size and its remainder is the slot: sample 8192
    // overwrites slot 0.
    for (int i = 0; i < count; ++i)
        ring_[written_++ % ringSize] = mono[i];
}

void MicCapture::latest(int count, float* out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < count; ++i) {
        const std::size_t back = static_cast<std::size_t>(count - i);
        // Asked for 4 with 2 written, back runs 4, 3, 2, 1: the first two give silence, then come
        // samples 0 and 1. Anything further back than ringSize has been overwritten and reads as
        // silence too.
        out[i] = back <= written_ && back <= ringSize ? ring_[(written_ - back) % ringSize] : 0.0f;
    }
}

} // namespace tovrel
