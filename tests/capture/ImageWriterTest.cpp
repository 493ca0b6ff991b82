// The writer thread: order, the limit of waiting images, the two modes, and failures reported
// from the thread.

#include "TestFolder.h"

#include "capture/ImageWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace tovrel;

namespace {

const auto generously = std::chrono::seconds(30);

// An encoder that the test can hold up, and a store that only records the paths and that the
// test can make fail.
class ScriptedWrites {
public:
    ImageWriter::EncodeFunction encoder()
    {
        return [this](const Image&, std::vector<std::uint8_t>& file, std::string&) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return !holding; });
            file.assign(1, 0);
            return true;
        };
    }

    ImageWriter::StoreFunction store()
    {
        return [this](const std::string& path, const std::vector<std::uint8_t>&, std::string& error) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (path == throwAt)
                throw std::bad_alloc();
            if (path == failAt) {
                error = "disk full";
                return false;
            }
            written.push_back(path);
            return true;
        };
    }

    void hold()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holding = true;
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holding = false;
        changed.notify_all();
    }

    std::vector<std::string> paths()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

    std::string failAt;
    std::string throwAt;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    std::vector<std::string> written;
};

std::vector<std::string> numbers(int first, int last)
{
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n)
        names.push_back(std::to_string(n));
    return names;
}

std::vector<std::string> resultLines(const std::vector<WriteResult>& results)
{
    std::vector<std::string> lines;
    for (const WriteResult& result : results)
        lines.push_back(result.path + (result.error.empty() ? "" : ": " + result.error));
    return lines;
}

Image tinyImage()
{
    return patternImage(1, 1);
}

// Encoding is held up, so that the writer holds exactly `capacity` images.
void fill(ImageWriter& writer, ScriptedWrites& writes)
{
    writes.hold();
    for (const std::string& name : numbers(0, ImageWriter::capacity - 1))
        ASSERT_TRUE(writer.submit(name, tinyImage())) << name;
}

TEST(ImageWriter, SeparateRefusesAnImageBeyondEightHeldAndWritesTheRestInOrder)
{
    ScriptedWrites writes;
    ImageWriter writer(WriterMode::separate, writes.encoder(), writes.store());
    fill(writer, writes);

    EXPECT_FALSE(writer.submit("8", tinyImage()));

    writes.release();
    writer.finish();
    EXPECT_EQ(writes.paths(), numbers(0, 7));
    EXPECT_EQ(resultLines(writer.takeResults()), numbers(0, 7));
    EXPECT_TRUE(writer.takeResults().empty());
}

// A writer told to hold fewer (large images) holds that many, and at least one.
TEST(ImageWriter, HoldsNoMoreImagesThanItIsToldTo)
{
    for (const std::size_t held : {std::size_t(3), std::size_t(1), std::size_t(0)}) {
        ScriptedWrites writes;
        ImageWriter writer(WriterMode::separate, writes.encoder(), writes.store(), 0, held);
        const std::size_t most = held == 0 ? 1 : held;
        writes.hold();
        for (const std::string& name : numbers(0, static_cast<int>(most) - 1))
            ASSERT_TRUE(writer.submit(name, tinyImage())) << name << " of " << held;
        EXPECT_FALSE(writer.submit("beyond", tinyImage())) << held;
        writes.release();
        writer.finish();
        EXPECT_EQ(resultLines(writer.takeResults()), numbers(0, static_cast<int>(most) - 1)) << held;
    }
}

TEST(ImageWriter, SequenceWaitsForRoomInsteadOfLosingAFrame)
{
    ScriptedWrites writes;
    ImageWriter writer(WriterMode::sequence, writes.encoder(), writes.store());
    fill(writer, writes);

    std::atomic<bool> returned(false);
    bool taken = false;
    std::thread ninth([&] {
        taken = writer.submit("8", tinyImage());
        returned = true;
    });
    // Nothing can let the ninth submit through while encoding is held: it is still waiting after
    // a while (a correct writer never fails this, however slow the machine).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned);

    writes.release();
    ninth.join();
    EXPECT_TRUE(taken);
    writer.finish();
    EXPECT_EQ(writes.paths(), numbers(0, 8));
}

TEST(ImageWriter, SequenceEndsAtItsFirstFailure)
{
    ScriptedWrites writes;
    writes.failAt = "2";
    ImageWriter writer(WriterMode::sequence, writes.encoder(), writes.store());
    fill(writer, writes);
    writes.release();

    std::vector<WriteResult> results;
    const auto deadline = std::chrono::steady_clock::now() + generously;
    while (results.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        for (WriteResult& result : writer.takeResults())
            results.push_back(result);
        std::this_thread::yield();
    }

    EXPECT_FALSE(writer.submit("8", tinyImage()));
    writer.finish();
    EXPECT_EQ(resultLines(results), (std::vector<std::string>{"0", "1", "2: disk full"}));
    EXPECT_TRUE(writer.takeResults().empty());
    EXPECT_EQ(writes.paths(), numbers(0, 1));
}

TEST(ImageWriter, SeparateGoesOnAfterAFailureAndReportsWhatTheStoreThrew)
{
    ScriptedWrites writes;
    writes.failAt = "1";
    writes.throwAt = "2";
    ImageWriter writer(WriterMode::separate, writes.encoder(), writes.store());
    for (const std::string& name : numbers(0, 3))
        ASSERT_TRUE(writer.submit(name, tinyImage()));
    writer.finish();

    EXPECT_EQ(resultLines(writer.takeResults()),
              (std::vector<std::string>{"0", "1: disk full",
                                        std::string("2: Cannot write \"2\": ") + std::bad_alloc().what(), "3"}));
    EXPECT_EQ(writes.paths(), (std::vector<std::string>{"0", "3"}));
    EXPECT_FALSE(writer.submit("4", tinyImage()));
}

// Encoded side by side, the files are still written in the order of the submits: here image 0
// is the last to be encoded.
TEST(ImageWriter, WritesInOrderWhenEncodingFinishesOutOfOrder)
{
    ScriptedWrites writes;
    std::mutex mutex;
    std::condition_variable changed;
    int othersEncoded = 0;
    const auto encoder = [&](const Image& image, std::vector<std::uint8_t>& file, std::string&) {
        std::unique_lock<std::mutex> lock(mutex);
        if (image.width == 1) {
            if (!changed.wait_for(lock, generously, [&] { return othersEncoded == 3; }))
                return false;
        } else {
            ++othersEncoded;
            changed.notify_all();
        }
        file.assign(1, 0);
        return true;
    };
    ImageWriter writer(WriterMode::separate, encoder, writes.store(), 4);
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(writer.submit(std::to_string(n), patternImage(n + 1, 1)));
    writer.finish();

    EXPECT_EQ(resultLines(writer.takeResults()), numbers(0, 3));
    EXPECT_EQ(writes.paths(), numbers(0, 3));
}

// The owner's shut-down writes what is still queued: every file is complete once the writer has
// gone, while GDI+ is still running.
TEST(ImageWriter, GoingAwayWritesEveryQueuedPngFile)
{
    GdiplusSession gdiplus;
    TestFolder folder;
    std::vector<std::string> expected;
    {
        ImageWriter writer(WriterMode::separate);
        for (int n = 0; n < static_cast<int>(ImageWriter::capacity); ++n) {
            expected.push_back("shot-" + std::to_string(n) + ".png");
            ASSERT_TRUE(writer.submit(folder.path(expected.back()), patternImage(320, 200)));
        }
    }
    EXPECT_EQ(folder.names(), expected);
}

// A thread that waits on handles (an inactive window's loop) hears of each outcome, and only
// until it has taken it.
TEST(ImageWriter, ResultsWaitingIsSignalledFromAnOutcomeUntilItIsTaken)
{
    ScriptedWrites writes;
    ImageWriter writer(WriterMode::separate, writes.encoder(), writes.store());
    const HANDLE results = writer.resultsWaiting();
    ASSERT_NE(results, nullptr);
    writes.hold();
    ASSERT_TRUE(writer.submit("0", tinyImage()));
    EXPECT_EQ(WaitForSingleObject(results, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "signalled before any outcome";

    writes.release();
    ASSERT_EQ(WaitForSingleObject(results, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(resultLines(writer.takeResults()), numbers(0, 0));
    EXPECT_EQ(WaitForSingleObject(results, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still signalled once taken";
}

} // namespace
