#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_scan.h"
#include "common/host.h"
#include "common/regular_file.h"

// Where issues come from, for every host that reads files (the desktop's
// SdlHost, zptool's DiskHost and openIssue, the tests' hosts): folders on disk,
// files, and archives, addressed by paths that run through them
// ("issues.zip/zp05/zp05.exe"). A path that exists on disk is read from disk.
//
// One source lives for a command, or for the reader's run. Each archive is
// scanned once into an index of its members, kept under the file's device,
// inode, size and modification time (a changed file is scanned again). The
// scan reads what the command came for, so that formats that cannot seek to
// a member (a compressed tar, 7z, RAR) are unpacked once: a listing (the
// shelf, grep -r, an archive opened alone) inflates every issue and module
// in it, a path to one member that member and the modules. Reading an issue
// hands its bytes over and keeps none; a later read of it (the shelf opening
// it an hour on) scans for that member alone. The bounds (ArchiveLimits)
// count per scan, and the bytes kept for all archives together stay within
// the inflated bound: the oldest archive's are let go first.
//
// Members whose names differ only in ASCII letter case are one: the first in
// archive order, with one warning naming the others.
class IssueSource {
  public:
    explicit IssueSource(const ArchiveLimits& limits = {}) : limits_(limits) {}

    // What a path names: a file or folder on disk, or through an archive a
    // member (a path naming none of its members is a file that cannot be read)
    // or a folder inside it; Missing for a path that exists nowhere.
    Host::PathKind pathKind(const std::string& path);

    // The names of the regular files directly in `folder` (on disk, an archive
    // file, or a folder inside one) that match `pattern` ('*' and '?', ASCII
    // case ignored), in listing order (issue_policy.h). None for anything else.
    std::vector<std::string> findFilesIn(const std::string& folder, std::string_view pattern);

    // The issues inside the file at `path` (Host::issuesInArchive): nothing
    // when its trailer holds an issue's (kNeedToStayAnIssue) or libarchive
    // does not read it.
    Host::ArchiveIssues issuesIn(const std::string& path);

    // The bytes of the file or member `path` names, at most `maxBytes` of
    // them. On failure, why, in words that read well after "PATH: ".
    struct Read {
        std::optional<std::vector<uint8_t>> bytes;
        std::string error;
        // Whether the path runs through an archive rather than naming a file
        // on disk (the desktop says why such a read failed, as none other).
        bool throughArchive = false;
    };
    Read read(const std::string& path, int64_t maxBytes);

    // The lines the scans had to say: members passed over or merged with
    // another by letter case, and archives refused, each starting with the
    // archive's path; once for each archive. Taking them empties the list.
    std::vector<std::string> takeWarnings();

    // How many times an archive was scanned, for the tests that hold the
    // source to one scan per archive.
    int64_t scans() const { return scans_; }

  private:
    struct Index {
        FileIdentity identity;
        ArchiveScan scan;  // the members, with the bytes not yet handed over
        uint64_t scannedAt = 0;
    };

    // The index of the archive file `archive`, scanned now when it is new or
    // changed; null when the file cannot be opened. The scan inflates its
    // issues and modules, or with `only` that member and the modules, for a
    // command that came for one member.
    Index* indexOf(const std::string& archive, std::optional<std::string_view> only = {});
    // The member's bytes from a scan for it alone.
    ArchiveMember scanFor(const std::string& archive, std::string_view member);
    // Lets go of the oldest archives' bytes while more than the bound are kept.
    void keepWithinBound();

    ArchiveLimits limits_;
    std::map<std::string, Index> indexes_;
    std::vector<std::string> warnings_;
    std::set<std::string> warnedAbout_;
    int64_t scans_ = 0;
    uint64_t clock_ = 0;
};
