#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Archive;

// The order in which many issues stand side by side: by the number in the
// title ("Zephyrine 12." is 12), those without a number after them, and within
// each group by file name in natural order ("zp2" before "zp10").

// What an issue is ordered by: its title's number, if any, and its file name.
struct IssueOrderKey {
    std::optional<int64_t> number;
    std::string name;
};

// The number an issue's title carries: the first run of digits in it (at most
// 18 of them count, so that it never overflows). None when it has no digit.
std::optional<int64_t> titleNumber(std::string_view title);

// Whether `a` comes before `b` in natural order: runs of digits by their value
// (then the shorter run first, so "zp01" sits beside "zp1"), other bytes with
// ASCII letter case ignored, the bytes themselves deciding a tie.
bool naturalLess(std::string_view a, std::string_view b);

// Whether issue `a` stands before issue `b` on the shelf.
bool issueBefore(const IssueOrderKey& a, const IssueOrderKey& b);

// The positions of `keys` in shelf order (stable: equal keys keep their order).
std::vector<size_t> sortIssues(std::span<const IssueOrderKey> keys);

// The issue's title as the reader shows it: the title slot up to its first
// NUL (at most 499 bytes), without the CR LF that ends it.
std::string issueTitle(const Archive& archive);
