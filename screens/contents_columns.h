#pragma once

#include <cstdint>
#include <optional>

#include "common/screen_size.h"

// Where the contents screen puts its lines: two columns of `perColumn` rows,
// each line a 320x16 band (the selection bar's) from the text position on,
// the left column first. Drawing and pointing both go by it.
inline constexpr int32_t kContentsColumnWidth = 320;

struct ContentsColumns {
    int32_t textLeft = 0;
    int32_t textTop = 0;
    int32_t perColumn = 0;
    // The contents page shown, and how many lines the contents has.
    int32_t page = 0;
    int32_t lineCount = 0;
};

// The contents line whose band holds `point`; none on the title line, below
// the last row, beside the columns or where a column has run out of lines.
std::optional<int32_t> contentsLineAt(const ContentsColumns& columns, ScreenPoint point);
