#include "magazine/text_block.h"

#include <cstring>

TextBlock::TextBlock(uint8_t* t, int32_t len) : text(t), length(len) {
    if (!text || length <= 0) return;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == 13) flags |= kHasCr;
        if (text[i] == 10) flags |= kHasLf;
    }
}

int32_t TextBlock::countLines() const {
    if (flags != (kHasCr | kHasLf) || length - 1 <= 0) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i + 1 < length; ++i) {
        if (isBreakAt(i)) ++count;
    }
    return count;
}

void TextBlock::getLine(int32_t line, char* buffer, int32_t bufferSize) {
    if (!buffer || bufferSize <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    if (flags != (kHasCr | kHasLf)) return;

    int64_t start = 0;
    for (int32_t found = 0; found < line; ++found) {
        while (start < length && !isBreakAt(start)) ++start;
        if (start >= length) return;  // fewer breaks than `line`
        start += 2;
    }

    int64_t end = start;
    for (; end < length && !isBreakAt(end); ++end) {
        if (text[end] == 0) text[end] = ' ';
    }
    const int64_t count = end - start < bufferSize - 1 ? end - start : bufferSize - 1;
    std::memcpy(buffer, text + start, static_cast<size_t>(count));
}
