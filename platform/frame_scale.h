#pragma once

#include <cstdint>
#include <optional>

#include "common/screen_size.h"

// Where the 640x480 frame goes in a window's drawable area (real pixels, which
// on a HiDPI display are more than the window's logical size): the largest
// whole-number scale that fits, at least 1, centred, the rest black. An area
// smaller than the frame shows it at 1x, centred and cut at the edges (the
// offsets are then negative).
struct FramePlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scale = 1;
};
FramePlacement placeFrame(int32_t drawableWidth, int32_t drawableHeight);

// The frame pixel under the mouse at window point (x, y), as SDL reports it:
// in the window's logical size, which on a HiDPI display is smaller than its
// drawable size (the renderer's output) where placeFrame puts the frame. None
// outside the frame (on the black around it, or off a frame cut at the edges).
std::optional<ScreenPoint> windowFramePoint(int32_t x, int32_t y, int32_t windowWidth,
                                            int32_t windowHeight, int32_t drawableWidth,
                                            int32_t drawableHeight);

// Room left around the client area for the window manager's frame and title
// bar when choosing the start scale.
inline constexpr int32_t kFrameRoomWidth = 32;
inline constexpr int32_t kFrameRoomHeight = 64;

// The window's start scale: the largest whole multiple of 640x480 that fits
// the display's usable area with room for the window's frame; at least 1.
int32_t startScale(int32_t usableWidth, int32_t usableHeight);
