#include "shaders/PlaygroundMouse.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using tovrel::PlaygroundMouse;

namespace {

// One frame: the cursor in client coordinates, the left button, and what the shader then sees.
struct Frame {
    int x;
    int y;
    bool held;
    std::array<float, 4> iMouse;
    std::array<float, 2> uMouse;
};

// A client area 100 pixels high: y 0 at the top is 99 from the bottom.
const int height = 100;

TEST(PlaygroundMouse, FollowsThePlaygroundConvention)
{
    const std::vector<Frame> frames = {
        {10, 90, false, {0, 0, 0, 0}, {10, 9}},      // nothing before the first press
        {20, 80, true, {20, 19, 20, 19}, {20, 19}},   // the press: w positive in this frame only
        {30, 70, true, {30, 29, 20, -19}, {30, 29}},  // dragging: xy follows, z stays positive
        {40, 60, false, {30, 29, -20, -19}, {40, 39}}, // released: xy kept, z negative
        {50, 50, false, {30, 29, -20, -19}, {50, 49}},
        {5, 99, true, {5, 0, 5, 0}, {5, 0}},           // a new press at the bottom row
        {6, 0, true, {6, 99, 5, -0.0f}, {6, 99}},
    };
    PlaygroundMouse mouse;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        mouse.nextFrame(f.x, f.y, f.held, height);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mouse.iMouse()[k], f.iMouse[k]) << "frame " << i << ", iMouse[" << k << "]";
        EXPECT_EQ(mouse.uMouse()[0], f.uMouse[0]) << "frame " << i;
        EXPECT_EQ(mouse.uMouse()[1], f.uMouse[1]) << "frame " << i;
    }
}

} // namespace
