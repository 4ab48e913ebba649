#pragma once

#include <cstdint>

#include "common/screen_size.h"
#include "magazine/contents_list.h"

// What the contents and article screens share: the top line with the title and
// the page counter, 16-pixel text rows, and lines read into 200-byte buffers.
namespace screen_layout {

inline constexpr int32_t kLineBuffer = 200;
// A contents line shows its characters before the item column (the first 40),
// in the contents' columns and as an article's title; the item number after
// them never shows.
inline constexpr int32_t kContentsColumns = ContentsList::kItemColumn;
// An article line shows as many as the screen is wide in 8-pixel glyphs.
inline constexpr int32_t kArticleColumns = kScreenWidth / 8;
inline constexpr int32_t kRowHeight = 16;
inline constexpr int32_t kTopLine = 3;
inline constexpr int32_t kCounterX = 584;

}  // namespace screen_layout
