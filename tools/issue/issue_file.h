#pragma once

#include <memory>
#include <string>

#include "magazine/archive.h"
#include "tools/support/result.h"

// An issue file loaded whole, as the reader loads it.
struct OpenIssue {
    std::string path;
    std::unique_ptr<Archive> archive;
};

// The one way zptool's commands open an issue. The reason for a file that
// cannot be opened is the system's ("No such file or directory", "Is a
// directory", ...); a command reports it as "PATH: REASON". Any file that can
// be read whole opens, whatever its bytes: commands judge those themselves.
Result<OpenIssue> openIssue(const std::string& path);
