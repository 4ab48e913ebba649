#pragma once

// Linux only: the folder writer elsewhere goes by paths.
#ifdef __linux__

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/support/result.h"

// An open folder, and the calls that act on a name inside it rather than on a
// path: once a folder is open, renaming it, or swapping a link in for any
// folder on its path, changes nothing of where these calls land, and a name
// inside it that turns out to be a link is never followed.
class DirectoryHandle {
  public:
    // Which folder a handle or a name is: the same device and inode.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    DirectoryHandle() = default;
    DirectoryHandle(DirectoryHandle&& other) noexcept;
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    ~DirectoryHandle();

    // The folder at `path` (the links on the way followed, as the user named it).
    static Result<DirectoryHandle> open(const std::filesystem::path& path);
    // The folder `name` inside this one; a link there is refused (ELOOP), not followed.
    Result<DirectoryHandle> openChild(const std::string& name) const;
    // A new folder inside this one, created exclusively, named `.BASE.XXXXXX`
    // (cut to fit, as temporarySibling does); its name.
    Result<std::string> createFresh(const std::string& base) const;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    Identity identity() const;
    // What `name` inside this one is, without following a link.
    struct Entry {
        enum class Kind { Missing, Folder, Link, Other } kind = Kind::Missing;
        Identity identity;
    };
    Result<Entry> entry(const std::string& name) const;
    // Whether this process may create and remove names inside.
    bool writable() const;
    // Whether `name` inside this folder is the root of a mount, or on another
    // device than this folder: renaming into or out of it would cross devices.
    bool isMountedChild(const std::string& name) const;
    // Every name inside, without "." and "..".
    Result<std::vector<std::string>> names() const;
    // The path by which this process reaches the open folder itself, whatever
    // has been renamed since (/proc/self/fd/N), when /proc shows it.
    std::optional<std::filesystem::path> pathThroughDescriptor() const;

  private:
    explicit DirectoryHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Renames `from` inside `fromFolder` to `to` inside `toFolder` without replacing
// anything there (EEXIST). Where the file system cannot say so (EINVAL), a
// plain rename, which still never replaces a folder that holds files nor
// follows a link.
Status renameNoReplace(const DirectoryHandle& fromFolder, const std::string& from,
                       const DirectoryHandle& toFolder, const std::string& to);

// Swaps two names inside `folder` in one step; false with errno (EINVAL where
// the file system cannot do it).
bool exchangeNames(const DirectoryHandle& folder, const std::string& first,
                   const std::string& second);

// Removes the folder `name` inside `folder` when it is empty.
Status removeEmptyFolder(const DirectoryHandle& folder, const std::string& name);

// Removes `name` inside `folder` and everything under it. A link is removed,
// never followed, and nothing on another file system mounted inside is
// touched (that folder stays, and is the failure).
Status removeTree(const DirectoryHandle& folder, const std::string& name);

#endif
