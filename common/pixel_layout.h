#pragma once

#include <cstdint>

// How a presented or exported pixel is laid out in memory:
//   Rgb555: little-endian words, top bit 0;  Rgb565: little-endian words;
//   Bgr24:  bytes B, G, R;                   Xrgb32: the 0x00RRGGBB pixels unchanged;
//   Rgb24:  bytes R, G, B (PNG);             Rgba32: bytes R, G, B, 255 (PNG, a browser canvas).
enum class PixelLayout { Rgb555, Rgb565, Bgr24, Xrgb32, Rgb24, Rgba32 };

inline constexpr int32_t bytesPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Rgb555:
        case PixelLayout::Rgb565:
            return 2;
        case PixelLayout::Bgr24:
        case PixelLayout::Rgb24:
            return 3;
        default:
            return 4;
    }
}
