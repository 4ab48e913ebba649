#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

// The reader's own file name, passed over when the search returns it first.
inline constexpr char kReaderFileName[] = "zp_w32.exe";
inline constexpr char kNoIssueMessage[] = "No ZP*.exe found! :(";

// The issue file among the entries of a "zp*.exe" search, in the order the search
// returned them: the first entry that `isIssue` takes, the first entry passed
// over when it is the reader's own file (in any case). None when no entry is an
// issue. `isIssue` is asked of each entry in that order until one is.
std::optional<std::string> pickIssueFile(std::span<const std::string> entries,
                                         const std::function<bool(const std::string&)>& isIssue);
