#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/host.h"
#include "magazine/archive.h"

// The reader's own file name, passed over when the search returns it first.
inline constexpr char kReaderFileName[] = "zp_w32.exe";
inline constexpr char kNoIssueMessage[] = "No ZP*.exe found! :(";

// The issue file among the entries of a "zp*.exe" search, in the order the search
// returned them: the first entry that `isIssue` takes, the first entry passed
// over when it is the reader's own file (in any case). None when no entry is an
// issue. `isIssue` is asked of each entry in that order until one is.
std::optional<std::string> pickIssueFile(std::span<const std::string> entries,
                                         const std::function<bool(const std::string&)>& isIssue);

// The issue an archive opens as: of the members `inside` lists (as
// Host::issuesInArchive gives them), each read once through the host, the
// first issue in shelf order (magazine/issue_order.h). The one place that
// picks it, for the reader and for zptool.
struct ArchiveIssue {
    std::string path;                  // the member opened, as a path through the archive
    std::unique_ptr<Archive> archive;  // null when none is an issue
    // When none is: why, naming each member's reason ("an archive with no
    // zp*.exe issue inside: zp01.exe: refused: it is encrypted"; the first ten,
    // then how many more), or the archive's own ("refused: more than 100000
    // entries").
    std::string whyNone;
};
ArchiveIssue firstIssueInArchive(Host& host, const std::string& archive,
                                 const Host::ArchiveIssues& inside);
