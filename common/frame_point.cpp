/*
 * Scales a surface position to a frame pixel: 101 in a view 1280 wide at x 0 gives 50.
 */
#include "common/frame_point.h"

#include <cmath>

#include "common/screen_size.h"

std::optional<ScreenPoint> framePointAt(double x, double y, const FrameView& view) {
    // Negated comparisons: a NaN anywhere counts as outside.
    if (!(view.width > 0) || !(view.height > 0)) return std::nullopt;
    // Floored before the check, since a cast would turn -0.5 into pixel 0 instead of outside.
    const double across = std::floor((x - view.x) * kScreenWidth / view.width);
    const double down = std::floor((y - view.y) * kScreenHeight / view.height);
    if (!(across >= 0 && across < kScreenWidth && down >= 0 && down < kScreenHeight)) {
        return std::nullopt;
    }
    return ScreenPoint{static_cast<int32_t>(across), static_cast<int32_t>(down)};
}
