/*
 * Judges issues, modules and archives by name, and an issue's trailer by arithmetic alone, without
 * opening a file. The listing order and the module choice share one ASCII-only case folding, so
 * the locale plays no part in either. Nothing here keeps state: callers pass in the names, the
 * file size and the trailer's two values.
 */
#include "common/issue_policy.h"

#include <algorithm>

#include "common/wildcard.h"

namespace {

char asCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asCapital(x) == asCapital(y); });
}

}  // namespace

bool isIssueName(std::string_view name) { return wildcardMatch(kIssuePattern, name); }

bool isModuleName(std::string_view name) { return wildcardMatch(kModulePattern, name); }

bool hasArchiveSuffix(std::string_view name) {
    return std::ranges::any_of(
        kArchivePatterns, [&](std::string_view pattern) { return wildcardMatch(pattern, name); });
}

bool listingLess(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
        return static_cast<unsigned char>(asCapital(x)) < static_cast<unsigned char>(asCapital(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    // Only names that fold alike get here: "ZP05" comes before "zp05", since 'Z' is 0x5A and 'z'
    // 0x7A.
    return a < b;
}

void sortListing(std::vector<std::string>& names) {
    std::ranges::sort(names,
                      [](const std::string& a, const std::string& b) { return listingLess(a, b); });
}

int64_t moduleFor(std::string_view issueName, std::span<const std::string> names) {
    // A leading dot starts no suffix: ".exe" looks for ".exe.xm".
    const size_t dot = issueName.rfind('.');
    const std::string own =
        std::string(dot == std::string_view::npos || dot == 0 ? issueName
                                                              : issueName.substr(0, dot)) +
        ".xm";
    for (size_t i = 0; i < names.size(); ++i) {
        if (sameNameIgnoringCase(names[i], own)) return static_cast<int64_t>(i);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (isModuleName(names[i])) return static_cast<int64_t>(i);
    }
    return -1;
}

TrailerProblem trailerProblem(int64_t fileSize, int32_t appendedSize, int32_t directorySize,
                              IssueNeed need) {
    // Bounds in 64 bits, so that no trailer value can wrap them.
    const int64_t dataStart = fileSize - appendedSize;
    const int64_t directoryStart = fileSize - directorySize;
    const bool wholeEntries = need == IssueNeed::WellFormed;
    // The order sets which problem a file with several is turned away for.
    if (fileSize < 8) return TrailerProblem::TooShort;
    if (wholeEntries && (dataStart < 0 || dataStart > fileSize - 8)) {
        return TrailerProblem::DataOutside;
    }
    if (wholeEntries && (directorySize < 8 || (directorySize - 8) % 8 != 0)) {
        return TrailerProblem::DirectorySize;
    }
    // A negative size puts the start past the file's end, and 0 to 7 put it inside the trailer;
    // the upper bound catches both.
    if (directoryStart < 0 || directoryStart > fileSize - 8)
        return TrailerProblem::DirectoryOutside;
    // In a file of 1000 bytes, size 8 starts at 992 and holds no slot; size 24 starts at 976 and
    // holds two.
    if (need == IssueNeed::Slots && directoryStart == fileSize - 8) return TrailerProblem::NoSlots;
    return TrailerProblem::None;
}
