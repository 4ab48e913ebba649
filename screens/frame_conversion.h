#pragma once

#include <cstdint>
#include <span>

#include "common/pixel_layout.h"

// Converts `height` rows of `width` 0x00RRGGBB pixels, read straight on from
// `source`, into `destination` in `layout`, rows `pitch` bytes apart. Low bits of
// each component are dropped, not rounded. Bytes past each row's end are left
// alone. A pitch narrower than a row or spans too small for the picture: nothing
// is written and the result is false.
bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, PixelLayout layout);
