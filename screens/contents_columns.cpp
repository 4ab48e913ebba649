/*
 * Turns a point into a contents line by undoing the drawing's layout: offset from the text corner,
 * then row and column, then line number.
 */
#include "screens/contents_columns.h"

#include "magazine/page_layout.h"
#include "screens/screen_layout.h"

std::optional<int32_t> contentsLineAt(const ContentsColumns& columns, ScreenPoint point) {
    if (columns.perColumn <= 0) return std::nullopt;
    const int64_t across = int64_t{point.x} - columns.textLeft;
    const int64_t down = int64_t{point.y} - columns.textTop;
    // Negative offsets must go before the division, which truncates toward zero: -5 / 16 would
    // pass as row 0.
    if (across < 0 || across >= 2 * kContentsColumnWidth || down < 0) return std::nullopt;
    const int64_t row = down / screen_layout::kRowHeight;
    if (row >= columns.perColumn) return std::nullopt;
    const auto column = static_cast<int32_t>(across / kContentsColumnWidth);
    const int64_t line =
        page_layout::firstContentsLine(columns.page, column, columns.perColumn) + row;
    if (line < 0 || line >= columns.lineCount) return std::nullopt;
    return static_cast<int32_t>(line);
}
