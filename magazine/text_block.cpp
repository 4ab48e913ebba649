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

std::optional<TextBlock::LineRange> TextBlock::lineRange(int32_t line) const {
    if (flags != (kHasCr | kHasLf)) return std::nullopt;
    if (line > countLines()) return std::nullopt;               // fewer breaks than `line`
    const auto at = static_cast<size_t>(line <= 0 ? 0 : line);  // before line 0 reads as line 0
    // The next line starts past this one's CR LF; CRs and LFs are never
    // rewritten in place, so the noted starts still hold.
    return LineRange{lineStarts_[at],
                     at + 1 < lineStarts_.size() ? lineStarts_[at + 1] - 2 : int64_t{length}};
}

std::span<const uint8_t> TextBlock::lineBytes(int32_t line) const {
    const std::optional<LineRange> range = lineRange(line);
    if (!range) return {};
    return {text + range->start, static_cast<size_t>(range->end - range->start)};
}

void TextBlock::getLine(int32_t line, char* buffer, int32_t bufferSize) {
    if (!buffer || bufferSize <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    const std::optional<LineRange> range = lineRange(line);
    if (!range) return;
    const auto [start, end] = *range;
    for (int64_t i = start; i < end; ++i) {
        if (text[i] == 0) text[i] = ' ';
    }
    const int64_t count = end - start < bufferSize - 1 ? end - start : bufferSize - 1;
    std::memcpy(buffer, text + start, static_cast<size_t>(count));
}
