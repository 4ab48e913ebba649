#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "magazine/text_block.h"

// The table of contents: CR/LF lines whose first 40 characters are shown and
// whose item number, if any, stands in decimal from column 40 on.
class ContentsList {
  public:
    // Where a line's item number starts (counted from 0), which is also how
    // many of its characters the contents screen and an article's title show:
    // the one place that says 40 (screen_layout::kContentsColumns, the text
    // commands and zptool new all take it from here).
    static constexpr int32_t kItemColumn = 40;

    ContentsList(uint8_t* text, int32_t length);

    // The line's item number, 0 when it names none. A number too large for
    // 32 bits saturates to the nearest 32-bit value.
    int32_t itemNumber(int32_t line);

    // The line whose first columns title the item's article: the last line
    // below lineCount that carries the item, else line 0. The first call reads
    // every line once and keeps the answers; reading blanks a line's NULs for
    // good, so a later pass would read the same numbers.
    int32_t titleLine(int32_t item);

    std::unique_ptr<TextBlock> textBlock;
    int32_t lineCount;

  private:
    // (item, its title line) for every item a line carries, by item.
    std::vector<std::pair<int32_t, int32_t>> titleLines_;
    int32_t lastLineWithoutItem_ = 0;  // item 0's answer, as the lines' own rule gives it
    bool titleLinesRead_ = false;
};
