#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

// Watches, on a thread of its own, for a message box of this process with the given caption;
// reads its text and presses OK, so that a test neither blocks in MessageBoxA nor leaves a box
// behind. It watches from construction until destruction, or until the time limit has passed.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(const char* caption, DWORD timeLimitMilliseconds = 20000);
    ~MessageBoxWatcher();

    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    bool boxSeen();
    // The first box's text; empty when none was seen. Read it once the call that showed the box
    // has returned.
    std::string text();
    // How many boxes with the caption were closed.
    int boxCount();

private:
    void watch();

    std::string caption;
    DWORD timeLimit;
    std::atomic<bool> stopping{false};
    std::atomic<int> count{0};
    std::string firstText;
    std::thread thread;
};
