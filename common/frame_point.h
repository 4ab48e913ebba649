#pragma once

#include <optional>

#include "common/screen_size.h"

// Where the 640x480 frame shows on a surface that reports pointer positions (a
// window, a canvas), in that surface's own units, which may be fractions (CSS
// pixels) and need not be the frame's pixels.
struct FrameView {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The frame pixel under the surface point (x, y); none outside the frame, or
// for a view of no size.
std::optional<ScreenPoint> framePointAt(double x, double y, const FrameView& view);
