/*
 * Expands a pattern in one pass from left to right; inserted arguments are not scanned again, so
 * their braces stay.
 */
#include "common/message_format.h"

#include <cstddef>

std::string formatMessageWith(std::string_view pattern, std::span<const std::string> arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        // Tested before the placeholder, so "{{0}}" gives "{0}" and not the argument.
        if ((c == '{' || c == '}') && at + 1 < pattern.size() && pattern[at + 1] == c) {
            out += c;
            at += 2;
            continue;
        }
        if (c == '{') {
            // At most a few digits: an argument list is short.
            size_t end = at + 1;
            size_t index = 0;
            // Stops after three digits, so index cannot overflow; "{1000}" then finds no closing
            // brace and is copied.
            while (end < pattern.size() && end - at <= 3 && pattern[end] >= '0' &&
                   pattern[end] <= '9') {
                index = index * 10 + static_cast<size_t>(pattern[end] - '0');
                ++end;
            }
            if (end > at + 1 && end < pattern.size() && pattern[end] == '}' &&
                index < arguments.size()) {
                out += arguments[index];
                at = end + 1;
                continue;
            }
        }
        // A brace that opened no placeholder is copied alone, and the text after it is read as
        // usual.
        out += c;
        ++at;
    }
    return out;
}
