#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovrel {

// The default recording device, captured through WASAPI in shared mode on a thread of its own, as
// mono at 44,100 Hz where the system converts to it (else at the device's own format, mixed down to
// mono): the latest samples, for analysis. Nothing captured is ever played.
class MicCapture {
public:
    ~MicCapture();

    // Starts capturing. Null with the reason when there is no recording device or it cannot be
    // started.
    static std::unique_ptr<MicCapture> open(std::string& reason);

    // The `count` latest samples, the oldest first, in -1 to 1; silence before the first.
    void latest(int count, float* out) const;

private:
    static const int ringSize = 8192;

    MicCapture() = default;
    void run(std::string& reason, std::atomic<int>& started);
    void captureUntilStopped(std::string& reason, std::atomic<int>& started);
    void push(const float* mono, int count);

    mutable std::mutex mutex_;
    std::vector<float> ring_ = std::vector<float>(ringSize);
    std::size_t written_ = 0; // samples pushed, ever
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tovrel
