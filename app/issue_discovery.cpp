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

std::optional<std::string> pickIssueFile(std::span<const std::string> entries,
                                         const std::function<bool(const std::string&)>& isIssue) {
    // Only the first entry is compared: the next one is judged like any other.
    if (!entries.empty() && equalsIgnoringCase(entries[0], kReaderFileName)) {
        entries = entries.subspan(1);
    }
    // A file of the same pattern that is no issue (an empty zp00.exe, a copy cut
    // short) would otherwise open as an empty window and hide the issue after it.
    for (const std::string& entry : entries) {
        if (isIssue(entry)) return entry;
    }
    return std::nullopt;
}
