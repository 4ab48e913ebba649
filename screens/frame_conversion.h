#pragma once

#include <cstdint>
#include <span>

#include "common/pixel_layout.h"

// Bytes a destination pixel takes at a desktop depth: 15 and 16 give 2, 24 gives 3,
// 32 gives 4.
inline constexpr int32_t bytesPerPixel(int32_t bpp) { return (bpp + 1) / 8; }

// Converts `height` rows of `width` 0x00RRGGBB pixels, read straight on from
// `source`, into `destination` in `layout`, rows `pitch` bytes apart. Low bits of
// each component are dropped, not rounded. Bytes past each row's end are left
// alone. A pitch narrower than a row or spans too small for the picture: nothing
// is written and the result is false.
bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, PixelLayout layout);

// The same at a desktop depth `bpp`: 15 Rgb555, 16 Rgb565, 24 Bgr24, 32 Xrgb32;
// any other depth writes nothing and gives false.
bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, int32_t bpp);
