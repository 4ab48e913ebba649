/*
 * Both sides are folded a byte at a time through asciiLower, so texts of different lengths never
 * compare equal.
 */
#include "common/ascii_case.h"

#include <algorithm>

std::string asciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = asciiLower(c);
    return lowered;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}
