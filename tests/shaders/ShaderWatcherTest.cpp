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

// A folder of its own for each test, removed with what is in it at the end, and with the folders
// that a test renames it to or from.
class ShaderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterised test's name holds a slash.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            c = c == '/' ? '-' : c;
        folder = "watched-" + name;
        oldFolder = folder + ".old";
        newFolder = folder + ".new";
        removeFolders();
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        file = folder + "\\shader.frag";
        write("void main() {}\n");
    }

    void TearDown() override
    {
        watcher.stop();
        removeFolders();
    }

    void write(const std::string& text) const { writeFile(file, text); }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    void removeFolder() const { removeFolder(folder); }

    static void removeFolder(const std::string& path)
    {
        DeleteFileA((path + "\\shader.frag").c_str());
        DeleteFileA((path + "\\build.log").c_str());
        RemoveDirectoryA(path.c_str());
    }

    void removeFolders() const
    {
        for (const std::string* path : {&folder, &oldFolder, &newFolder})
            removeFolder(*path);
    }

    // Waits until the system signals one of the watcher's notifications.
    bool signalled() const
    {
        const DWORD count = watcher.handleCount();
        return count > 0 && WaitForMultipleObjects(count, watcher.handles(), FALSE, signalLimit) - WAIT_OBJECT_0 < count;
    }

    std::string folder;
    std::string oldFolder;
    std::string newFolder;
    std::string file;
    ShaderWatcher watcher;
};

TEST_F(ShaderWatcherTest, WatchesEachFolderOnceAndLooksAtItEachPeriodWhileNothingChanges)
{
    watcher.watch({});
    EXPECT_EQ(watcher.waitTimeout(0), INFINITE) << "nothing to look at";

    watcher.watch({file, folder + "/other.vert", folder + "\\..\\" + folder + "\\shader.frag"});
    EXPECT_EQ(watcher.handleCount(), 1u);
    EXPECT_EQ(watcher.waitTimeout(0), 0u) << "looked at in the first poll";
    EXPECT_FALSE(watcher.poll(0));
    EXPECT_EQ(watcher.waitTimeout(100), ShaderWatcher::folderCheckPeriod - 100);
    EXPECT_FALSE(watcher.poll(60000));
    EXPECT_EQ(watcher.waitTimeout(60000), ShaderWatcher::folderCheckPeriod);
    EXPECT_EQ(watcher.handleCount(), 1u);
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

    // Later notifications of the same save (a close after the write) are taken in on the way.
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
    EXPECT_EQ(watcher.waitTimeout(0), ShaderWatcher::folderCheckPeriod);
    EXPECT_EQ(watcher.waitTimeout(100), ShaderWatcher::folderCheckPeriod - 100);

    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    write("void main() {}\n");
    EXPECT_FALSE(watcher.poll(ShaderWatcher::folderCheckPeriod - 1));
    EXPECT_EQ(watcher.handleCount(), 0u) << "looked for before its time";
    EXPECT_FALSE(watcher.poll(ShaderWatcher::folderCheckPeriod));
    EXPECT_EQ(watcher.handleCount(), 1u);
    EXPECT_EQ(watcher.waitTimeout(ShaderWatcher::folderCheckPeriod), ShaderWatcher::settleTime);
    EXPECT_TRUE(watcher.poll(ShaderWatcher::folderCheckPeriod + ShaderWatcher::settleTime))
        << "files written into it raised no notification, and are read once";

    write("void main() { }\n");
    EXPECT_TRUE(signalled()) << "the folder is watched";
}

// A log written beside the shader all the time (a program's error stream) raises notifications of
// the folder, but is no change of the files watched.
TEST_F(ShaderWatcherTest, OtherFilesWrittenInTheFolderAreNoChange)
{
    // Made before: Wine gives a folder a new creation time, its identity here, when a file is made
    // in it.
    writeFile(folder + "\\build.log", "");
    watcher.watch({file});
    for (ULONGLONG now = 0; now < 1000; now += 10) {
        writeFile(folder + "\\build.log", "line " + std::to_string(now) + "\n");
        ASSERT_TRUE(signalled()) << "at " << now;
        ASSERT_FALSE(watcher.poll(now)) << "at " << now;
    }
    write("void main() { }\n");
    ASSERT_TRUE(signalled());
    EXPECT_FALSE(watcher.poll(1000));
    EXPECT_TRUE(watcher.poll(1000 + ShaderWatcher::settleTime)) << "the shader's save is one";
}

// Changes that the folder's notification does not tell apart from other files' (a log beside the
// shader, written all the time) or does not see at all (the folder renamed away, or another
// renamed in its place, which leaves the notification on the old folder). Each is followed by a
// second change, to show that the watch goes on.
enum class Step { saveShader, saveShaderAgain, swapFolder, renameFolderAway, renameFolderBack };

struct Scene {
    const char* name;
    Step change;
    Step then;
    bool busyLog; // build.log beside the shader, written every 50 ms from the start
    DWORD within; // milliseconds from each change to its report, at most
};

const Scene scenes[] = {
    {"SavesBesideABusyLog", Step::saveShader, Step::saveShaderAgain, true, ShaderWatcher::settleTime},
    {"FolderSwappedByRenames", Step::swapFolder, Step::saveShader, false,
     ShaderWatcher::folderCheckPeriod + ShaderWatcher::settleTime},
    {"FolderRenamedAwayAndBack", Step::renameFolderAway, Step::renameFolderBack, false,
     ShaderWatcher::folderCheckPeriod + ShaderWatcher::settleTime},
};

class ShaderWatcherScene : public ShaderWatcherTest, public ::testing::WithParamInterface<Scene> {
protected:
    // Does the step; true when it raises a notification of the folder being watched.
    bool perform(Step step)
    {
        switch (step) {
        case Step::saveShader:
            write("void main() { }\n");
            return true;
        case Step::saveShaderAgain:
            write("void main() {  }\n");
            return true;
        case Step::swapFolder:
            EXPECT_TRUE(MoveFileA(folder.c_str(), oldFolder.c_str()));
            EXPECT_TRUE(MoveFileA(newFolder.c_str(), folder.c_str()));
            return false;
        case Step::renameFolderAway:
            EXPECT_TRUE(MoveFileA(folder.c_str(), oldFolder.c_str()));
            return false;
        case Step::renameFolderBack:
            EXPECT_TRUE(MoveFileA(oldFolder.c_str(), folder.c_str()));
            return false;
        }
        return false;
    }

    // One poll at `now`, after the busy log's write when one is due; each notification that a
    // write raises is waited for first, so that the poll takes it in.
    bool pollAt(ULONGLONG now, bool notified)
    {
        if (GetParam().busyLog && now % 50 == 0) {
            writeFile(folder + "\\build.log", "line " + std::to_string(now) + "\n");
            notified = true;
        }
        if (notified) {
            EXPECT_TRUE(signalled()) << "at " << now;
        }
        return watcher.poll(now);
    }

    // Does the step at `start` and polls every 10 ms from then on: the moment of the first report,
    // or 0 when none came within two seconds.
    ULONGLONG reportOf(Step step, ULONGLONG start)
    {
        bool notified = perform(step);
        for (ULONGLONG now = start; now < start + 2000; now += 10) {
            if (pollAt(now, notified))
                return now;
            notified = false;
        }
        return 0;
    }
};

TEST_P(ShaderWatcherScene, ChangeIsReportedAndTheWatchGoesOn)
{
    const Scene& scene = GetParam();
    if (scene.change == Step::swapFolder) {
        ASSERT_TRUE(CreateDirectoryA(newFolder.c_str(), nullptr));
        writeFile(newFolder + "\\shader.frag", "void main() { /* the other branch */ }\n");
    }
    watcher.watch({file});
    EXPECT_FALSE(pollAt(0, false)) << "nothing changed yet";

    const ULONGLONG first = reportOf(scene.change, 10);
    ASSERT_NE(first, 0u) << "the change was never reported";
    EXPECT_LE(first - 10, scene.within);
    const ULONGLONG second = reportOf(scene.then, first + 10);
    ASSERT_NE(second, 0u) << "the second change was never reported";
    EXPECT_LE(second - (first + 10), scene.within);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShaderWatcherScene, ::testing::ValuesIn(scenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

} // namespace
