#pragma once

#include <cstdint>

// What the contents and article screens share: the top line with the title and
// the page counter, 16-pixel text rows, and lines read into 200-byte buffers of
// which a contents line shows its first 40 characters.
namespace screen_layout {

inline constexpr int32_t kLineBuffer = 200;
inline constexpr int32_t kVisibleColumns = 40;
inline constexpr int32_t kRowHeight = 16;
inline constexpr int32_t kTopLine = 3;
inline constexpr int32_t kCounterX = 584;

}  // namespace screen_layout
