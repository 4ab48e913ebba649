#pragma once

#include <span>
#include <string>
#include <vector>

class Host;

// A file that may be an issue on the shelf: the path it is read by and the file
// name it is ordered by.
struct ShelfCandidate {
    std::string path;
    std::string name;
    // Why it is no issue, when that is known without reading it: an archive
    // refused as a whole or without an issue inside.
    std::string notAnIssue;
};

// Every file the shelf looks at for `paths` (none: the current folder): the
// zp*.exe files directly in each folder named (letter case ignored, the
// reader's own file passed over) and the zp*.exe members of the archives
// there (named as issue_policy.h's kArchivePatterns, or a zp*.exe that is an
// archive and no issue), and each other path as it is, or as the zp*.exe
// members it holds when it is an archive; each path once. The one place where
// the shelf learns of files.
std::vector<ShelfCandidate> gatherShelfCandidates(Host& host, std::span<const std::string> paths);
