#pragma once

#include <cstdint>
#include <span>

// Bytes a destination pixel takes at a desktop depth: 15 and 16 give 2, 24 gives 3,
// 32 gives 4.
inline constexpr int32_t bytesPerPixel(int32_t bpp) { return (bpp + 1) / 8; }

// Converts `height` rows of `width` 0x00RRGGBB pixels, read straight on from
// `source`, into `destination` at the desktop depth `bpp`, rows `pitch` bytes apart:
//   15: RGB555 little-endian words, top bit 0;   16: RGB565 little-endian words;
//   24: bytes B, G, R;                           32: the pixels unchanged.
// Low bits of each component are dropped, not rounded. Bytes past each row's end
// are left alone. Any other depth, a pitch narrower than a row, or spans too small
// for the picture: nothing is written and the result is false.
bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, int32_t bpp);
