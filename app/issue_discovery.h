#pragma once

#include <optional>
#include <span>
#include <string>

// The reader's own file name, passed over when the search returns it first.
inline constexpr char kReaderFileName[] = "zp_w32.exe";
inline constexpr char kNoIssueMessage[] = "No ZP*.exe found! :(";

// The issue file among the entries of a "zp*.exe" search, in the order the search
// returned them: the first entry, or the second when the first is the reader's own
// file (in any case). None when there is no such entry.
std::optional<std::string> pickIssueFile(std::span<const std::string> entries);
