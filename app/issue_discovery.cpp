#include "app/issue_discovery.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::string> pickIssueFile(std::span<const std::string> entries) {
    if (entries.empty()) return std::nullopt;
    if (!equalsIgnoringCase(entries[0], kReaderFileName)) return entries[0];
    // Only the first entry is compared: the next one is taken as it is.
    if (entries.size() < 2) return std::nullopt;
    return entries[1];
}
