#include "magazine/contents_list.h"

#include <cctype>
#include <cstring>
#include <limits>

ContentsList::ContentsList(uint8_t* text, int32_t length)
    : textBlock(std::make_unique<TextBlock>(text, length)), lineCount(textBlock->countLines()) {}

namespace {

// Reads a decimal integer the way "%d" does (leading white space, optional
// sign, digits), saturating instead of overflowing. 0 when no digit follows.
int32_t parseDecimal(const char* s) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        value = value * 10 + (*s - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > kLimit - 1 ? kLimit - 1 : value);
}

}  // namespace

int32_t ContentsList::itemNumber(int32_t line) {
    if (line < 0 || line > textBlock->countLines()) return 0;
    char buffer[256];
    textBlock->getLine(line, buffer, sizeof buffer);
    if (std::strlen(buffer) < static_cast<size_t>(kItemColumn)) return 0;
    return parseDecimal(buffer + kItemColumn);
}
