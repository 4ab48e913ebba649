// The window's scale and letterbox: whole multiples only, centred on black, in
// the drawable's real pixels (HiDPI), 1x cut at the edges below 640x480; and
// the mouse's window points mapped back onto the frame through them.
#include "platform/frame_scale.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(FrameScale, WindowPointsLandOnTheFramePixelShownUnderThem) {
    struct Case {
        const char* what;
        int32_t x, y;
        int32_t windowWidth, windowHeight, drawableWidth, drawableHeight;
        std::optional<std::pair<int32_t, int32_t>> expected;
    };
    const std::vector<Case> cases = {
        {"1x, top left", 0, 0, 640, 480, 640, 480, {{0, 0}}},
        {"1x, bottom right", 639, 479, 640, 480, 640, 480, {{639, 479}}},
        {"1x, past the right edge", 640, 0, 640, 480, 640, 480, std::nullopt},
        {"2x: four window pixels a frame pixel", 3, 5, 1280, 960, 1280, 960, {{1, 2}}},
        {"2x, bottom right", 1279, 959, 1280, 960, 1280, 960, {{639, 479}}},
        {"fullscreen 2x, centred: the first pixel", 320, 60, 1920, 1080, 1920, 1080, {{0, 0}}},
        {"fullscreen 2x: a contents line", 520, 304, 1920, 1080, 1920, 1080, {{100, 122}}},
        {"fullscreen 2x: the last pixel", 1599, 1019, 1920, 1080, 1920, 1080, {{639, 479}}},
        {"fullscreen 2x: the black at the left", 319, 500, 1920, 1080, 1920, 1080, std::nullopt},
        {"fullscreen 2x: the black at the right", 1600, 500, 1920, 1080, 1920, 1080, std::nullopt},
        {"fullscreen 2x: the black above", 700, 59, 1920, 1080, 1920, 1080, std::nullopt},
        {"resized below 2x: 1x centred", 180, 160, 1000, 800, 1000, 800, {{0, 0}}},
        {"resized below 2x, bottom right", 819, 639, 1000, 800, 1000, 800, {{639, 479}}},
        {"resized below 2x: beside the frame", 179, 160, 1000, 800, 1000, 800, std::nullopt},
        {"smaller than the frame: cut evenly", 0, 0, 600, 400, 600, 400, {{20, 40}}},
        {"smaller than the frame, bottom right", 599, 399, 600, 400, 600, 400, {{619, 439}}},
        // A 1280x800 window on a 2x display: 3x in real pixels, at (320, 80)
        // there, which is (160, 40) in the window's units.
        {"HiDPI: the first pixel", 160, 40, 1280, 800, 2560, 1600, {{0, 0}}},
        {"HiDPI: beside the frame", 159, 40, 1280, 800, 2560, 1600, std::nullopt},
        {"HiDPI: a window pixel past a frame pixel", 161, 41, 1280, 800, 2560, 1600, {{1, 1}}},
        {"HiDPI: the last pixel", 1119, 759, 1280, 800, 2560, 1600, {{639, 479}}},
        // 1.25 real pixels a window pixel: 1x at (305, 228) real pixels.
        {"fractional HiDPI", 244, 183, 1000, 750, 1250, 937, {{0, 1}}},
        {"fractional HiDPI, beside the frame", 243, 183, 1000, 750, 1250, 937, std::nullopt},
        {"no window size", 10, 10, 0, 0, 640, 480, std::nullopt},
        {"no drawable size", 10, 10, 640, 480, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenPoint> point = windowFramePoint(
            c.x, c.y, c.windowWidth, c.windowHeight, c.drawableWidth, c.drawableHeight);
        ASSERT_EQ(point.has_value(), c.expected.has_value());
        if (!point) continue;
        EXPECT_EQ(point->x, c.expected->first);
        EXPECT_EQ(point->y, c.expected->second);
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
