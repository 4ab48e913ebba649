#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Archive;

// Where an issue stands among others (the issues of one archive or folder):
// by the number in its title ("Zephyrine 12." is 12), those without a number
// after those with one; within each, by file name in natural order ("zp2"
// before "zp10"). The file name is the key the caller has: a path inside an
// archive or a folder's entry.
struct ShelfKey {
    std::string title;
    std::string fileName;
};

// Whether `a` stands before `b`. A strict weak order over any titles and names.
bool shelfBefore(const ShelfKey& a, const ShelfKey& b);

// The first run of decimal digits in the title, as a number; nothing when it
// has none. Runs too long for 64 bits count as the largest number.
std::optional<uint64_t> titleNumber(std::string_view title);

// Names compared with runs of digits as numbers and letters with ASCII case
// ignored; equal names by that measure fall back to their bytes.
bool naturalLess(std::string_view a, std::string_view b);

// The issue's title as the reader shows it: the title slot up to its first
// NUL (at most 499 bytes), without the CR LF that ends it.
std::string issueTitle(const Archive& archive);
