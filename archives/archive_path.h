#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A path that runs through an archive: "old/run.lha/zp05/zp05.exe" is the
// member "zp05/zp05.exe" of the archive file "old/run.lha".
struct ArchivePath {
    std::string archive;
    std::string member;  // tidied (member_name.h); never empty

    bool operator==(const ArchivePath&) const = default;
};

// Splits `path` at the first of its leading parts that `isFile` calls a file
// (rather than a folder or nothing): that part is the archive, the rest the
// member. Nothing when no leading part is a file or nothing follows it. '/'
// separates the parts, and on Windows '\' too.
std::optional<ArchivePath> splitArchivePath(std::string_view path,
                                            const std::function<bool(const std::string&)>& isFile);

// The same against the file system: a part is a file when it exists and is no
// folder. For a path that does not itself exist.
std::optional<ArchivePath> findArchivePath(const std::string& path);

// The path of a member of `archive`, as splitArchivePath reads it back.
std::string joinArchivePath(const std::string& archive, std::string_view member);
