// A point of a surface (a canvas box in CSS pixels, at any real scale) onto
// the 640x480 frame shown in it.
#include "common/frame_point.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(FramePoint, SurfacePointsLandOnTheFramePixelUnderThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double x, y;
        FrameView view;
        std::optional<std::pair<int32_t, int32_t>> expected;
    };
    const std::vector<Case> cases = {
        {"1:1, top left", 0, 0, {0, 0, 640, 480}, {{0, 0}}},
        {"1:1, just inside the bottom right", 639.99, 479.99, {0, 0, 640, 480}, {{639, 479}}},
        {"1:1, the right edge is outside", 640, 0, {0, 0, 640, 480}, std::nullopt},
        {"1:1, just left of the frame", -0.01, 10, {0, 0, 640, 480}, std::nullopt},
        {"2x, bottom right", 1279.5, 959.5, {0, 0, 1280, 960}, {{639, 479}}},
        {"1.5x, a contents line", 150, 183, {0, 0, 960, 720}, {{100, 122}}},
        {"half size, a contents line", 50, 61, {0, 0, 320, 240}, {{100, 122}}},
        {"a phone's 1.171875x", 375, 100, {0, 0, 750, 562.5}, {{320, 85}}},
        {"an offset view", 330, 260, {10, 20, 1280, 960}, {{160, 120}}},
        {"above an offset view", 330, 19, {10, 20, 1280, 960}, std::nullopt},
        {"a view of no size", 0, 0, {0, 0, 0, 0}, std::nullopt},
        {"a negative view", 10, 10, {0, 0, -640, -480}, std::nullopt},
        {"not a number", nan, 10, {0, 0, 640, 480}, std::nullopt},
        {"a view of no number", 10, 10, {0, 0, nan, 480}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenPoint> point = framePointAt(c.x, c.y, c.view);
        ASSERT_EQ(point.has_value(), c.expected.has_value());
        if (!point) continue;
        EXPECT_EQ(point->x, c.expected->first);
        EXPECT_EQ(point->y, c.expected->second);
    }
}

}  // namespace
