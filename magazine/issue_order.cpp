#include "magazine/issue_order.h"

#include <algorithm>
#include <cstring>

#include "common/slot_map.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 as the digit runs compare as numbers, of any length.
int compareDigitRuns(std::string_view a, std::string_view b) {
    const auto trim = [](std::string_view run) {
        const size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : run.substr(first);
    };
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Natural comparison without the byte-wise fallback.
int compareNaturally(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && isDigit(a[iEnd])) ++iEnd;
            while (jEnd < b.size() && isDigit(b[jEnd])) ++jEnd;
            if (const int order = compareDigitRuns(a.substr(i, iEnd - i), b.substr(j, jEnd - j))) {
                return order;
            }
            i = iEnd;
            j = jEnd;
            continue;
        }
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::optional<uint64_t> titleNumber(std::string_view title) {
    const auto first = std::find_if(title.begin(), title.end(), isDigit);
    if (first == title.end()) return std::nullopt;
    uint64_t value = 0;
    for (auto it = first; it != title.end() && isDigit(*it); ++it) {
        const auto digit = static_cast<uint64_t>(*it - '0');
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

bool naturalLess(std::string_view a, std::string_view b) {
    if (const int order = compareNaturally(a, b)) return order < 0;
    return a < b;
}

bool shelfBefore(const ShelfKey& a, const ShelfKey& b) {
    const std::optional<uint64_t> x = titleNumber(a.title);
    const std::optional<uint64_t> y = titleNumber(b.title);
    if (x.has_value() != y.has_value()) return x.has_value();
    if (x && *x != *y) return *x < *y;
    return naturalLess(a.fileName, b.fileName);
}

std::string issueTitle(const Archive& archive) {
    const uint8_t* data = archive.slotData(slot_map::kTitle);
    const int32_t length =
        std::min(archive.slotLength(slot_map::kTitle), Magazine::kTitleBytes - 1);
    if (!data || length <= 0) return {};
    std::string title(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    title.resize(std::strlen(title.c_str()));
    if (title.size() >= 2) title.resize(title.size() - 2);
    return title;
}
