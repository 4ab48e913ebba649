#pragma once

#include <memory>
#include <string>

#include "magazine/archive.h"
#include "tools/support/result.h"

class DiskHost;

// An issue file loaded whole, as the reader loads it.
struct OpenIssue {
    std::string path;  // for an archive's first issue, the path through it
    std::unique_ptr<Archive> archive;
};

// The one way zptool's commands open an issue, through the command's host
// and so its IssueSource. The reason for a file that cannot be opened is the
// system's ("No such file or directory", "Is a directory", ...); a command
// reports it as "PATH: REASON". Any file that can be read whole opens,
// whatever its bytes: commands judge those themselves, except that a file
// that is an archive and no issue (common/issue_policy.h) opens its first
// issue in shelf order (app/issue_discovery.h), or fails naming each
// member's reason. A path through an archive ("issues.zip/zp05.exe") opens
// that member.
Result<OpenIssue> openIssue(DiskHost& host, const std::string& path);

// The same for a file on disk only: no archive is read.
Result<OpenIssue> openIssueFile(const std::string& path);
