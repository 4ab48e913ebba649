#include "magazine/contents_list.h"

#include <cstring>

#include "magazine/decimal.h"

ContentsList::ContentsList(uint8_t* text, int32_t length)
    : textBlock(std::make_unique<TextBlock>(text, length)), lineCount(textBlock->countLines()) {}

int32_t ContentsList::itemNumber(int32_t line) {
    if (line < 0 || line > textBlock->countLines()) return 0;
    char buffer[256];
    textBlock->getLine(line, buffer, sizeof buffer);
    if (std::strlen(buffer) < static_cast<size_t>(kItemColumn)) return 0;
    return parseDecimal(buffer + kItemColumn);
}
