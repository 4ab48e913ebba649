#pragma once

#include <cstdint>

// The sizes every layer shares: the 640x480 screen and framebuffer (and a
// point on it), and the fixed formats an issue stores (a full-screen 8-bit
// picture, a 6-bit palette, an 8x16 font of 256 glyphs).
inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;
inline constexpr int32_t kScreenPixels = kScreenWidth * kScreenHeight;
inline constexpr int32_t kPictureBytes = kScreenPixels;
inline constexpr int32_t kPaletteBytes = 768;
inline constexpr int32_t kFontBytes = 256 * 16;

// A place on the 640x480 screen.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};
