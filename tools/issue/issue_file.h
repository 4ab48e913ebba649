#pragma once

#include <memory>
#include <string>
#include <vector>

#include "magazine/archive.h"
#include "tools/support/result.h"

// An issue file loaded whole, as the reader loads it.
struct OpenIssue {
    std::string path;  // for an archive's first issue, the path through it
    std::unique_ptr<Archive> archive;
    // What reading an archive passed over or refused, one line each.
    std::vector<std::string> warnings;
};

// The one way zptool's commands open an issue. The reason for a file that
// cannot be opened is the system's ("No such file or directory", "Is a
// directory", ...); a command reports it as "PATH: REASON". Any file that can
// be read whole opens, whatever its bytes: commands judge those themselves,
// except that a file that is no issue but an archive opens its first issue in
// shelf order. A path through an archive ("issues.zip/zp05.exe") opens that
// member.
Result<OpenIssue> openIssue(const std::string& path);

// The same for a file on disk only: no archive is read.
Result<OpenIssue> openIssueFile(const std::string& path);
