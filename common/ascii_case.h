#pragma once

#include <string>
#include <string_view>

// Case folding of ASCII letters alone, the same in every locale: file names,
// patterns, key names and hex digits compare this way, and any other byte
// (UTF-8 and the code pages' upper halves included) stays as it is.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII capitals made small.
std::string asciiLowered(std::string_view text);

// Whether `a` and `b` hold the same bytes once their ASCII letters are folded.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
