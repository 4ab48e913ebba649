#include "magazine/text_block.h"

#include <cstring>

namespace {

// Offset of the first CR LF at or after `from`, or `length` when none follows.
// memchr finds the CRs: the screens read lines this way many times per draw.
int64_t nextBreak(const uint8_t* text, int64_t from, int64_t length) {
    while (from + 1 < length) {
        const void* cr = std::memchr(text + from, 13, static_cast<size_t>(length - 1 - from));
        if (!cr) break;
        from = static_cast<const uint8_t*>(cr) - text;
        if (text[from + 1] == 10) return from;
        ++from;
    }
    return length;
}

}  // namespace

TextBlock::TextBlock(uint8_t* t, int32_t len) : text(t), length(len) {
    if (!text || length <= 0) return;
    if (std::memchr(text, 13, static_cast<size_t>(length))) flags |= kHasCr;
    if (std::memchr(text, 10, static_cast<size_t>(length))) flags |= kHasLf;
    if (flags != (kHasCr | kHasLf)) return;
    lineStarts_.push_back(0);
    for (int64_t i = nextBreak(text, 0, length); i < length; i = nextBreak(text, i + 2, length)) {
        lineStarts_.push_back(static_cast<int32_t>(i + 2));
    }
}

int32_t TextBlock::countLines() const {
    return lineStarts_.empty() ? 0 : static_cast<int32_t>(lineStarts_.size() - 1);
}

bool TextBlock::lineRange(int32_t line, int64_t& start, int64_t& end) const {
    if (flags != (kHasCr | kHasLf)) return false;
    if (line > countLines()) return false;                      // fewer breaks than `line`
    const auto at = static_cast<size_t>(line <= 0 ? 0 : line);  // before line 0 reads as line 0
    start = lineStarts_[at];
    // The next line starts past this one's CR LF; CRs and LFs are never
    // rewritten in place, so the noted starts still hold.
    end = at + 1 < lineStarts_.size() ? lineStarts_[at + 1] - 2 : length;
    return true;
}

std::span<const uint8_t> TextBlock::lineBytes(int32_t line) const {
    int64_t start = 0;
    int64_t end = 0;
    if (!lineRange(line, start, end)) return {};
    return {text + start, static_cast<size_t>(end - start)};
}

void TextBlock::getLine(int32_t line, char* buffer, int32_t bufferSize) {
    if (!buffer || bufferSize <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    int64_t start = 0;
    int64_t end = 0;
    if (!lineRange(line, start, end)) return;
    for (int64_t i = start; i < end; ++i) {
        if (text[i] == 0) text[i] = ' ';
    }
    const int64_t count = end - start < bufferSize - 1 ? end - start : bufferSize - 1;
    std::memcpy(buffer, text + start, static_cast<size_t>(count));
}
