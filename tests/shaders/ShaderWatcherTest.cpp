// ShaderWatcher on real folders and the system's change notifications. Time is the test's own:
// every poll is given its moment, so the settle time is exact however slow the machine is. Only
// the notifications themselves come when the system delivers them, and are waited for.

#include "shaders/ShaderWatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using tovrel::ShaderWatcher;

namespace {

const DWORD signalLimit = 10000;

// A folder of its own for each test, removed with what is in it at the end.
class ShaderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string("watched-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        removeFolder();
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        file = folder + "\\shader.frag";
        write("void main() {}\n");
    }

    void TearDown() override
    {
        watcher.stop();
        removeFolder();
    }

    void write(const std::string& text) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    void removeFolder() const
    {
        DeleteFileA((folder + "\\shader.frag").c_str());
        RemoveDirectoryA(folder.c_str());
    }

    // Waits until the system signals one of the watcher's notifications.
    bool signalled() const
    {
        const DWORD count = watcher.handleCount();
        return count > 0 && WaitForMultipleObjects(count, watcher.handles(), FALSE, signalLimit) - WAIT_OBJECT_0 < count;
    }

    std::string folder;
    std::string file;
    ShaderWatcher watcher;
};

TEST_F(ShaderWatcherTest, WatchesEachFolderOnceAndWaitsForeverWhileNothingChanges)
{
    watcher.watch({file, folder + "/other.vert", folder + "\\..\\" + folder + "\\shader.frag"});
    EXPECT_EQ(watcher.handleCount(), 1u);
    EXPECT_EQ(watcher.waitTimeout(0), INFINITE);
    EXPECT_FALSE(watcher.poll(0));
    EXPECT_FALSE(watcher.poll(60000));
    EXPECT_EQ(watcher.waitTimeout(60000), INFINITE);
}

TEST_F(ShaderWatcherTest, ChangeIsReportedOnceTheFolderHasStoodStillForTheSettleTime)
{
    watcher.watch({file});
    write("void main() { }\n");
    ASSERT_TRUE(signalled());
    EXPECT_FALSE(watcher.poll(1000));
    // The settle time runs from the poll that took the notification.
    EXPECT_EQ(watcher.waitTimeout(1000), ShaderWatcher::settleTime);
    EXPECT_EQ(watcher.waitTimeout(1060), ShaderWatcher::settleTime - 60);
    EXPECT_FALSE(watcher.poll(1000 + ShaderWatcher::settleTime - 1));

    // Later notifications of the same save (a close after the write) only make the report later;
    // a notification that was not re-armed would make it never come.
    ULONGLONG now = 1000 + ShaderWatcher::settleTime;
    while (!watcher.poll(now)) {
        ASSERT_LT(now, 100000u) << "no report";
        now += watcher.waitTimeout(now);
    }
    EXPECT_FALSE(watcher.poll(now)) << "one change, one report";
}

TEST_F(ShaderWatcherTest, SecondSaveWithinTheSettleTimeStartsItAgain)
{
    watcher.watch({file});
    write("void main() { }\n");
    ASSERT_TRUE(signalled());
    EXPECT_FALSE(watcher.poll(1000));
    write("void main() {  }\n");
    ASSERT_TRUE(signalled());
    EXPECT_FALSE(watcher.poll(1050));
    // The first save alone would have settled at 1100.
    EXPECT_FALSE(watcher.poll(1120));
    EXPECT_GE(watcher.waitTimeout(1120), 30u);
}

// A folder deleted while it is watched is one that the watcher has to look for again; deleted
// from Windows it would only be marked for deletion while watched, so the test starts with the
// folder missing. (The end-to-end tests delete a watched folder from outside.)
TEST_F(ShaderWatcherTest, MissingFolderIsLookedForAtEachRetryAndItsArrivalIsOneChange)
{
    removeFolder();
    watcher.watch({file});
    EXPECT_EQ(watcher.handleCount(), 0u);
    EXPECT_EQ(watcher.waitTimeout(0), 0u) << "looked for at the first poll";
    EXPECT_FALSE(watcher.poll(0));
    EXPECT_EQ(watcher.waitTimeout(0), ShaderWatcher::missingFolderRetry);
    EXPECT_EQ(watcher.waitTimeout(100), ShaderWatcher::missingFolderRetry - 100);

    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    write("void main() {}\n");
    EXPECT_FALSE(watcher.poll(ShaderWatcher::missingFolderRetry - 1));
    EXPECT_EQ(watcher.handleCount(), 0u) << "looked for before its time";
    EXPECT_FALSE(watcher.poll(ShaderWatcher::missingFolderRetry));
    EXPECT_EQ(watcher.handleCount(), 1u);
    EXPECT_EQ(watcher.waitTimeout(ShaderWatcher::missingFolderRetry), ShaderWatcher::settleTime);
    EXPECT_TRUE(watcher.poll(ShaderWatcher::missingFolderRetry + ShaderWatcher::settleTime))
        << "files written into it raised no notification, and are read once";

    write("void main() { }\n");
    EXPECT_TRUE(signalled()) << "the folder is watched";
}

} // namespace
