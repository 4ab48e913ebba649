#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_scan.h"

// Files inside archives, addressed by paths that run through them
// ("issues.zip/zp05/zp05.exe"), for the hosts that read issues: the desktop
// reader and zptool. A path that exists on disk is never looked at here.
// Each call is one pass over the archive; nothing is unpacked to disk.
class ArchiveFiles {
  public:
    explicit ArchiveFiles(const ArchiveLimits& limits = {}) : limits_(limits) {}

    enum class Kind {
        NotThrough,  // the path runs through no archive
        Missing,     // through an archive, naming none of its members
        File,
        Folder,  // a folder inside the archive
    };
    Kind kindOf(const std::string& path);

    // The names of the files directly in `folder` (an archive file, or a path
    // through one to a folder inside it) that match `pattern` ('*' and '?',
    // ASCII case ignored), in archive order; nothing when `folder` is neither.
    std::optional<std::vector<std::string>> filesIn(const std::string& folder,
                                                    std::string_view pattern);

    // The members of the archive file `archive` anywhere in it whose last name
    // part matches `pattern`, as paths through it ("issues.zip/zp05/zp05.exe"),
    // in archive order.
    struct Found {
        bool isArchive = false;
        std::string refusal;  // why the archive was refused as a whole, if it was
        std::vector<std::string> paths;
    };
    Found membersMatching(const std::string& archive, std::string_view pattern);

    // The bytes of the member `path` names, at most `maxBytes` of them (and
    // within the limits). On failure, why, in words that read well after
    // "PATH: ".
    struct Read {
        std::optional<std::vector<uint8_t>> bytes;
        std::string error;
        // Whether the path runs through an archive at all; when not, the path
        // is an ordinary one that names nothing, and `error` says only that.
        bool throughArchive = false;
    };
    Read read(const std::string& path, int64_t maxBytes);

    // The lines the passes had to say: members passed over (once for each
    // archive) and archives refused, each starting with the archive's path.
    // Taking them empties the list.
    std::vector<std::string> takeWarnings();

  private:
    ArchiveScan scan(const std::string& archive,
                     const std::function<bool(std::string_view)>& wanted);

    ArchiveLimits limits_;
    std::vector<std::string> warnings_;
    std::set<std::string> warnedAbout_;
};
