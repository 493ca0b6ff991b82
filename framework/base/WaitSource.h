#pragma once

#include <windows.h>

namespace tovrel {

// Something besides the message queue that an inactive program still answers, such as files
// that it watches. While the window is inactive, the main loop waits on the handles and the
// timeout of the source as well as on messages, and calls poll when a handle is signalled or the
// timeout has passed; while it is active, it calls poll after the update steps of a pass, at most
// once per pass and never in a pass without an update step.
class WaitSource {
public:
    // Handles that wake the wait when signalled; at most MAXIMUM_WAIT_OBJECTS - 1 of them. The
    // array stays valid until the next poll.
    virtual const HANDLE* waitHandles() const = 0;
    virtual DWORD waitHandleCount() const = 0;
    // Milliseconds until poll has something to do with no handle signalled, or INFINITE.
    virtual DWORD waitTimeout() const = 0;
    // Handles what happened. Every signalled handle must be reset or re-armed here, or the next
    // wait returns at once. True when the window should show the outcome: while the window is
    // inactive, the loop then draws one frame.
    virtual bool poll() = 0;
    // Called after the buffers of the first frame drawn since a poll that answered true have been
    // swapped: what poll asked to show is on the screen.
    virtual void frameShown() {}

protected:
    ~WaitSource() = default;
};

} // namespace tovrel
