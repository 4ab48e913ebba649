/*
 * Turns issue titles and file names into a shelf order. issueTitle cuts the text out of the
 * archive, titleNumber finds the number in such a text, and sortIssues orders keys holding number
 * and name. Its comparison, issueBefore, looks at the numbers first and falls back on naturalLess,
 * which walks both names in step.
 */
#include "magazine/issue_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "common/ascii_case.h"
#include "common/slot_map.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1 as the digit runs `a` and `b` compare by value, then by length.
int compareDigitRuns(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view run) {
        const size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    const std::string_view x = significant(a), y = significant(b);
    // Without leading zeros the longer run is the larger number, so 10 follows 9 and runs of any
    // length compare without conversion or overflow.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (const int order = x.compare(y); order != 0) return order < 0 ? -1 : 1;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

// Natural order without the final tie-break on the bytes.
int compareNatural(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            if (const int order = compareDigitRuns(a.substr(i, endA - i), b.substr(j, endB - j))) {
                return order;
            }
            i = endA, j = endB;
            continue;
        }
        // Compared as unsigned, so bytes from 128 up sort after ASCII whether or not char is
        // signed.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i, ++j;
    }
    // One name is used up and the other is not: the shorter one comes first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::optional<int64_t> titleNumber(std::string_view title) {
    const auto first = std::find_if(title.begin(), title.end(), isDigit);
    if (first == title.end()) return std::nullopt;
    int64_t number = 0;
    int digits = 0;
    for (auto it = first; it != title.end() && isDigit(*it); ++it) {
        // Zeros skipped here don't use up the 18 digits: "007" gives 7, and "0" gives 0 rather
        // than no number.
        if (digits == 0 && *it == '0' && number == 0) {
            continue;  // leading zeros count for nothing
        }
        if (++digits > 18) break;
        number = number * 10 + (*it - '0');
    }
    return number;
}

bool naturalLess(std::string_view a, std::string_view b) {
    if (const int order = compareNatural(a, b)) return order < 0;
    // Names that differ only in letter case tie above; the bytes settle it, so only identical
    // names are equivalent.
    return a < b;
}

bool issueBefore(const IssueOrderKey& a, const IssueOrderKey& b) {
    if (a.number.has_value() != b.number.has_value()) return a.number.has_value();
    if (a.number && *a.number != *b.number) return *a.number < *b.number;
    return naturalLess(a.name, b.name);
}

std::vector<size_t> sortIssues(std::span<const IssueOrderKey> keys) {
    // Positions are sorted instead of the keys, so the caller can apply the order to its own
    // parallel list.
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return issueBefore(keys[a], keys[b]); });
    return order;
}

std::string issueTitle(const Archive& archive) {
    const uint8_t* data = archive.slotData(slot_map::kTitle);
    const int32_t length =
        std::min(archive.slotLength(slot_map::kTitle), Magazine::kTitleBytes - 1);
    if (!data || length <= 0) return {};
    std::string title(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // Cutting at the NUL comes first, so that the two bytes dropped next are the end of the text
    // and not padding behind it.
    title.resize(std::strlen(title.c_str()));
    if (title.size() >= 2) title.resize(title.size() - 2);
    return title;
}
