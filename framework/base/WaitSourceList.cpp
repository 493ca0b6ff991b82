/*
 * Merges several sources into one by keeping a flat copy of their handles, rebuilt whenever a
 * source is added or polled.
 */
#include "base/WaitSourceList.h"

namespace tovrel {

void WaitSourceList::add(WaitSource& source)
{
    members.push_back({&source, false});
    listHandles();
}

DWORD WaitSourceList::waitTimeout() const
{
    DWORD shortest = INFINITE;
    for (const Member& member : members) {
        const DWORD timeout = member.source->waitTimeout();
        if (timeout < shortest)
            shortest = timeout;
    }
    return shortest;
}

bool WaitSourceList::poll()
{
    bool frameWanted = false;
    for (Member& member : members) {
        member.askedForFrame = member.source->poll();
        // The poll above stands in a statement of its own, because behind the || it would be
        // skipped once an earlier source had answered true.
        frameWanted = frameWanted || member.askedForFrame;
    }
    listHandles();
    return frameWanted;
}

void WaitSourceList::frameShown()
{
    for (Member& member : members) {
        if (member.askedForFrame) {
            member.askedForFrame = false;
            member.source->frameShown();
        }
    }
}

void WaitSourceList::listHandles()
{
    handles.clear();
    for (const Member& member : members) {
        const HANDLE* first = member.source->waitHandles();
        // A source without handles may give null and 0, which adds an empty range.
        handles.insert(handles.end(), first, first + member.source->waitHandleCount());
    }
}

} // namespace tovrel
