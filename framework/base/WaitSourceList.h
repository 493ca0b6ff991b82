#pragma once

#include "base/WaitSource.h"

#include <vector>

namespace tovrel {

// Several wait sources answered as one, for a program with more than one thing to answer while
// its window is inactive (files that it watches, images written on other threads, a notice in
// the title that runs out): the handles of all, the shortest timeout, and a poll of each, in the
// order in which they were added, so that one may leave work for a later one (a notice for the
// title to show).
class WaitSourceList : public WaitSource {
public:
    // The sources stay the caller's; at most MAXIMUM_WAIT_OBJECTS - 1 handles in all.
    void add(WaitSource& source);

    const HANDLE* waitHandles() const override { return handles.data(); }
    DWORD waitHandleCount() const override { return static_cast<DWORD>(handles.size()); }
    DWORD waitTimeout() const override;
    // Polls every source, since each resets or re-arms its own handles; true when any of them
    // asks for a frame.
    bool poll() override;
    // Tells each source whose poll asked for the frame.
    void frameShown() override;

private:
    // The handles of a source may change in its poll: they are listed anew after each.
    void listHandles();

    struct Member {
        WaitSource* source;
        bool askedForFrame;
    };
    std::vector<Member> members;
    std::vector<HANDLE> handles;
};

} // namespace tovrel
