#pragma once

#include <cstdint>
#include <memory>

#include "magazine/text_block.h"

// The table of contents: CR/LF lines whose first 40 characters are shown and
// whose item number, if any, stands in decimal from column 40 on.
class ContentsList {
  public:
    static constexpr int32_t kItemColumn = 40;

    ContentsList(uint8_t* text, int32_t length);

    // The line's item number, 0 when it names none. A number too large for
    // 32 bits saturates to the nearest 32-bit value.
    int32_t itemNumber(int32_t line);

    std::unique_ptr<TextBlock> textBlock;
    int32_t lineCount;
};
