#include "audio/Playhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace tovrel;

namespace {

constexpr int bufferFrames = 441; // a device period of 10 ms

// Left, each frame's own sample number (modulo 32768), so that a frame says where it was read;
// right, a 440 Hz sine at half of full scale.
class NumberedSine : public SampleSource {
public:
    int mixInto(std::int64_t first, int count, float* frames) override
    {
        for (int i = 0; i < count; ++i) {
            const std::int64_t sample = first + i;
            frames[2 * i] += static_cast<float>(sample % 32768) / 32768.0f;
            frames[2 * i + 1] += static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * sample / audioSampleRate));
        }
        return 0;
    }
};

// A device playing buffer after buffer while program time runs on, with the differences that the
// device's queue and uneven frames put into what the playhead is told.
struct Device {
    Device() { mixer.add(std::make_shared<NumberedSine>()); }

    // Plays `buffers` buffers; program time is at `programTime` (a sample) at the first and runs
    // on at the device's pace; each buffer is told it off by up to `wobble` frames either way.
    void play(int buffers, std::int64_t wobble, bool muted = false)
    {
        std::uniform_int_distribution<std::int64_t> off(-wobble, wobble);
        for (int b = 0; b < buffers; ++b) {
            const std::int64_t before = playhead.next();
            std::vector<std::int16_t> frames(2 * bufferFrames);
            const std::int64_t told = programTime + off(random) + (++played % 37 == 0 ? lateBy : 0);
            playhead.play(mixer, told, muted, frames.data(), bufferFrames);
            const std::int64_t start = playhead.next() - bufferFrames;
            if (!starts.empty() && start != before)
                moves.push_back({starts.size(), start - before});
            starts.push_back(start);
            behind.push_back(programTime - start);
            heard.insert(heard.end(), frames.begin(), frames.end());
            programTime += bufferFrames;
        }
    }

    Mixer mixer;
    Playhead playhead;
    std::int64_t programTime = 0;
    // Added to every 37th buffer's program time: a device event that comes late.
    std::int64_t lateBy = 0;
    int played = 0;
    std::mt19937 random{7};
    struct Move {
        std::size_t buffer;
        std::int64_t distance; // in samples
    };
    std::vector<Move> moves;
    std::vector<std::int64_t> starts; // each buffer's first sample
    std::vector<std::int64_t> behind; // how far each buffer's first sample is behind program time
    std::vector<std::int16_t> heard;  // every frame played, left and right
};

// Whether buffer `b` holds the mix's frames from its start on, sample for sample.
bool bufferIsTheMix(const Device& device, std::size_t b)
{
    for (int i = 0; i < bufferFrames; ++i) {
        const std::size_t at = (b * bufferFrames + static_cast<std::size_t>(i)) * 2;
        if (device.heard[at] != (device.starts[b] + i) % 32768)
            return false;
    }
    return true;
}

} // namespace

TEST(Playhead, PlaysTheMixSampleForSampleThroughTheWobble)
{
    // Uneven frames, and now and then a device event 25 ms late: a minute of it, and not one move.
    Device device;
    device.programTime = 5 * audioSampleRate;
    device.lateBy = audioSampleRate / 40;
    device.play(6000, audioSampleRate / 200);
    for (const Device::Move& move : device.moves)
        ADD_FAILURE() << "a move by " << move.distance << " at buffer " << move.buffer;
    EXPECT_LE(std::abs(device.behind[0]), audioSampleRate / 100) << "the first buffer starts where program time is";
    for (std::size_t b = 0; b < device.starts.size(); ++b)
        ASSERT_TRUE(bufferIsTheMix(device, b)) << "buffer " << b;
}

TEST(Playhead, FollowsALastingChangeInOneMove)
{
    // Program time held back or run ahead for good, by more than a frame and less than the
    // distance followed at once.
    for (const double seconds : {0.02, -0.02, 0.05, -0.05, 0.09, -0.09}) {
        SCOPED_TRACE(seconds);
        Device device;
        device.play(100, audioSampleRate / 200);
        const std::int64_t change = std::llround(seconds * audioSampleRate);
        device.programTime += change;
        device.play(200, audioSampleRate / 200);
        ASSERT_EQ(device.moves.size(), 1u);
        // By the change, and by where the first buffer's wobble had put the playhead.
        EXPECT_NEAR(static_cast<double>(device.moves[0].distance), static_cast<double>(change + device.behind[99]),
                    audioSampleRate / 500.0);
        // Once the median of the differences has turned.
        EXPECT_LE(device.moves[0].buffer, 100u + Playhead::differencesKept);
        EXPECT_LE(std::abs(device.behind.back()), audioSampleRate / 500);
        EXPECT_TRUE(bufferIsTheMix(device, device.starts.size() - 1));
    }
}

TEST(Playhead, KeepsUpWithADeviceThatRunsFastInFewMoves)
{
    // A sink that takes the frames half as fast again as they play (a file): program time falls
    // behind the playhead by a third of each buffer. Each move's fade ends before the next move.
    Device device;
    const int buffers = 1000;
    for (int b = 0; b < buffers; ++b) {
        device.play(1, audioSampleRate / 200);
        device.programTime -= bufferFrames / 3;
    }
    ASSERT_FALSE(device.moves.empty());
    const double secondsPlayed = buffers * bufferFrames * 2.0 / 3.0 / audioSampleRate;
    const double lost = buffers * bufferFrames / 3.0;
    // Not one move for every frame's worth lost: each one by at least the distance that starts it.
    EXPECT_LT(device.moves.size(), lost / Playhead::nearFrames) << " in " << secondsPlayed << " s";
    for (std::size_t m = 1; m < device.moves.size(); ++m)
        ASSERT_GE((device.moves[m].buffer - device.moves[m - 1].buffer) * bufferFrames, std::size_t(Playhead::fadeFrames))
            << "move " << m;
}

TEST(Playhead, FollowsAJumpOfProgramTimeAtOnce)
{
    // A restart from 10 s, and a slow frame that held program time back by 0.3 s.
    for (const std::int64_t to : {std::int64_t(0), std::int64_t(10 * audioSampleRate - 3 * audioSampleRate / 10)}) {
        SCOPED_TRACE(to);
        Device device;
        device.programTime = 10 * audioSampleRate;
        device.play(50, audioSampleRate / 200);
        device.programTime = to;
        device.play(50, audioSampleRate / 200);
        ASSERT_EQ(device.moves.size(), 1u);
        EXPECT_EQ(device.moves[0].buffer, 50u);
        EXPECT_LE(std::abs(device.behind[50]), audioSampleRate / 200);
    }
}

TEST(Playhead, FadesWhereItMoves)
{
    // A cut between two places of a sine steps by up to its whole height; the fade by hardly more
    // than the sine itself steps from one frame to the next.
    Device device;
    device.play(100, 0);
    device.programTime += audioSampleRate / 40;
    device.play(100, 0);
    device.programTime = 0;
    device.play(100, 0);
    ASSERT_EQ(device.moves.size(), 2u);
    const double sineStep = 0.5 * 32768.0 * 2.0 * 3.14159265358979 * 440.0 / audioSampleRate;
    int steepest = 0;
    for (std::size_t at = 3; at < device.heard.size(); at += 2)
        steepest = std::max(steepest, std::abs(device.heard[at] - device.heard[at - 2]));
    EXPECT_LT(steepest, 1.2 * sineStep);
}

TEST(Playhead, GoesOnFromWhereTimeStoodStill)
{
    Device device;
    device.programTime = audioSampleRate;
    device.play(30, audioSampleRate / 200);
    std::vector<std::int16_t> frames(2 * bufferFrames, 1);
    const std::int64_t stopped = 2 * audioSampleRate + 17;
    device.playhead.standStill(stopped, frames.data(), bufferFrames);
    EXPECT_EQ(frames, std::vector<std::int16_t>(2 * bufferFrames, 0));
    // Resumed a little way off, as the device's queue says: from there, without a fade.
    device.programTime = stopped + 100;
    device.play(1, 0);
    EXPECT_EQ(device.starts.back(), stopped + 100);
    EXPECT_TRUE(bufferIsTheMix(device, device.starts.size() - 1));
}

TEST(Playhead, MutedPlaysSilenceInTheSamePlace)
{
    Device device;
    device.play(20, audioSampleRate / 200);
    device.play(20, audioSampleRate / 200, true);
    device.play(20, audioSampleRate / 200);
    EXPECT_TRUE(device.moves.empty());
    for (std::size_t at = 20 * 2 * bufferFrames; at < 40 * 2 * bufferFrames; ++at)
        ASSERT_EQ(device.heard[at], 0) << "frame " << at / 2;
    EXPECT_TRUE(bufferIsTheMix(device, 40));
}

TEST(Playhead, StartsANewStreamWithoutAFade)
{
    // Another device, some seconds on: its first frames are the mix's at once.
    Device device;
    device.play(30, audioSampleRate / 200);
    device.playhead.beginStream();
    device.programTime += 3 * audioSampleRate;
    device.play(1, 0);
    EXPECT_EQ(device.behind.back(), 0);
    EXPECT_TRUE(bufferIsTheMix(device, device.starts.size() - 1));
}
