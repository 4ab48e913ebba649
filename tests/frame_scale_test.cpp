// The window's scale and letterbox: whole multiples only, centred on black, in
// the drawable's real pixels (HiDPI), 1x cut at the edges below 640x480.
#include "platform/frame_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameScale, LargestWholeScaleCentredInTheDrawable) {
    struct Case {
        int32_t width, height;
        FramePlacement expected;  // x, y, width, height, scale
    };
    const std::vector<Case> cases = {
        {640, 480, {0, 0, 640, 480, 1}},         {1280, 960, {0, 0, 1280, 960, 2}},
        {1920, 1080, {320, 60, 1280, 960, 2}},    // fullscreen on a 1080p screen
        {1000, 800, {180, 160, 640, 480, 1}},     // resized below 2x
        {1279, 960, {319, 240, 640, 480, 1}},     // one pixel short of 2x
        {1281, 961, {0, 0, 1280, 960, 2}},        // odd spare pixel: left/top get less
        {2560, 1600, {320, 80, 1920, 1440, 3}},   // 1280x800 window at 2x HiDPI
        {3840, 2160, {640, 120, 2560, 1920, 4}},  // 4K: the height decides
        {2560, 1440, {320, 0, 1920, 1440, 3}},    // a 1280x720 window on a 2x display
        {600, 400, {-20, -40, 640, 480, 1}},      // smaller: 1x, cut evenly
        {639, 479, {-1, -1, 640, 480, 1}},       {0, 0, {-320, -240, 640, 480, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const FramePlacement at = placeFrame(c.width, c.height);
        EXPECT_EQ(at.scale, c.expected.scale);
        EXPECT_EQ(at.width, c.expected.width);
        EXPECT_EQ(at.height, c.expected.height);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST(FrameScale, StartScaleLeavesRoomForTheWindowFrame) {
    struct Case {
        int32_t usableWidth, usableHeight, scale;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 2}, {1024, 768, 1},  {1280, 1024, 1},  // 1280 wide leaves no room
        {1366, 1100, 2}, {2560, 1440, 2}, {3840, 2160, 4}, {1312, 1024, 2},
        {800, 600, 1},   {640, 480, 1},   {320, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableWidth) + "x" + std::to_string(c.usableHeight));
        EXPECT_EQ(startScale(c.usableWidth, c.usableHeight), c.scale);
    }
}

}  // namespace
