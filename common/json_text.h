#pragma once

#include <string>
#include <string_view>

// The JSON the reader writes by hand (the positions file, the browser's key
// map and text layer) quotes its strings here, so that every writer escapes
// alike: `"` and `\` get a backslash, bytes below 0x20 become \u00XX (lower-case
// hex), and every other byte, UTF-8 included, is copied as it stands.
std::string jsonString(std::string_view text);
