/*
 * Joins several scripted wait sources in one WaitSourceList and checks that the list behaves as a
 * single source. Handles are joined in the order of adding, the timeout is the shortest one, and a
 * poll reaches each source even after one has asked for a frame. The list remembers who asked
 * until frameShown() passes the news on, so poll() has to come first.
 */
#include "base/WaitSourceList.h"

#include <gtest/gtest.h>

#include <vector>

using tovrel::WaitSource;
using tovrel::WaitSourceList;

namespace {

// A source with the handles, timeout and answer that the test gives it, counting its calls.
class ScriptedSource : public WaitSource {
public:
    const HANDLE* waitHandles() const override { return handles.data(); }
    DWORD waitHandleCount() const override { return static_cast<DWORD>(handles.size()); }
    DWORD waitTimeout() const override { return timeout; }
    bool poll() override
    {
        ++polls;
        // A poll swaps in the second set, so a source that is to keep its handles must have the
        // same ones in both.
        handles = handlesAfterPoll;
        return asksForFrame;
    }
    void frameShown() override { ++framesShown; }

    std::vector<HANDLE> handles;
    std::vector<HANDLE> handlesAfterPoll;
    DWORD timeout = INFINITE;
    bool asksForFrame = false;
    int polls = 0;
    int framesShown = 0;
};

// Made-up values that are only compared, never waited on; handle(1) is 0x101.
HANDLE handle(int n)
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x100 + n));
}

std::vector<HANDLE> listed(const WaitSourceList& list)
{
    // Copied out, so that a later poll of the list cannot change what was read.
    return std::vector<HANDLE>(list.waitHandles(), list.waitHandles() + list.waitHandleCount());
}

} // namespace

TEST(WaitSourceList, EmptyWaitsForeverAndAsksForNothing)
{
    WaitSourceList list;
    EXPECT_EQ(list.waitHandleCount(), 0u);
    EXPECT_EQ(list.waitTimeout(), INFINITE);
    EXPECT_FALSE(list.poll());
}

TEST(WaitSourceList, JoinsTheHandlesAndTheShortestTimeoutAndPollsEverySource)
{
    ScriptedSource files, writes, title;
    files.handles = files.handlesAfterPoll = {handle(1), handle(2)};
    writes.handles = {handle(3)};
    writes.handlesAfterPoll = {handle(4)};
    // The third source, writes, keeps INFINITE, the largest DWORD, so the smallest of 1500, 250
    // and INFINITE is 250.
    title.timeout = 1500;
    files.timeout = 250;
    WaitSourceList list;
    list.add(files);
    list.add(writes);
    list.add(title);

    EXPECT_EQ(listed(list), (std::vector<HANDLE>{handle(1), handle(2), handle(3)}));
    EXPECT_EQ(list.waitTimeout(), 250u);

    // The first source's frame does not keep the others from taking in their handles.
    files.asksForFrame = true;
    EXPECT_TRUE(list.poll());
    EXPECT_EQ(files.polls + writes.polls + title.polls, 3);
    EXPECT_EQ(listed(list), (std::vector<HANDLE>{handle(1), handle(2), handle(4)})) << "listed anew after a poll";

    list.frameShown();
    EXPECT_EQ(files.framesShown, 1);
    EXPECT_EQ(writes.framesShown + title.framesShown, 0) << "told of a frame they did not ask for";
    list.frameShown();
    EXPECT_EQ(files.framesShown, 1) << "told twice of one frame";

    files.asksForFrame = false;
    EXPECT_FALSE(list.poll());
}
