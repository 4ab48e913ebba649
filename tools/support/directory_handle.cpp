/*
 * Wraps Linux's calls on open folders, so that names are looked up from a descriptor and not from
 * a path. A DirectoryHandle owns one descriptor, got from a path by open or from another handle by
 * openChild, and closes it when destroyed. The free functions borrow handles to rename, swap or
 * remove names inside them. Failures mostly travel through errno, which has to be read before
 * another call overwrites it.
 */
#include "tools/support/directory_handle.h"

#ifdef __linux__

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/file_writer.h"

namespace fs = std::filesystem;

namespace {

Error systemError() { return Error{std::strerror(errno)}; }

// O_NOFOLLOW makes the open fail when the name is a link, and O_CLOEXEC keeps the descriptor out
// of programs started later.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Deep enough for any folder a person keeps; a deeper one ends in EMFILE or
// here, and is left, not half followed.
constexpr int kMaxRemoveDepth = 256;

// Tries a plain unlink first, which takes files and links alike; only a folder's refusal (EISDIR
// or EPERM) leads on to opening and emptying it. A name already gone counts as removed. Each level
// keeps a descriptor open while its children are removed, which is why the depth is bounded.
Status removeTreeAt(int folder, const char* name, dev_t device, int depth) {
    if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) return {};
    if (errno != EISDIR && errno != EPERM) return systemError();
    if (depth >= kMaxRemoveDepth) return Error{std::strerror(ELOOP)};
    const int fd = ::openat(folder, name, kFolderFlags);
    if (fd < 0) return systemError();
    struct stat own {};
    // Checked on the opened folder and not by name, so the folder checked is the one emptied
    // below.
    if (::fstat(fd, &own) != 0 || own.st_dev != device) {
        ::close(fd);
        return Error{std::string(name) + ": another file system is mounted there"};
    }
    // From here the listing owns fd, and closedir closes it; only when fdopendir fails is it still
    // ours to close.
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return systemError();
    }
    // The names are gathered before anything is removed, so that deleting does not disturb the
    // listing being read.
    std::vector<std::string> inside;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") inside.emplace_back(entryName);
    }
    Status result;
    for (const std::string& each : inside) {
        if (Status s = removeTreeAt(::dirfd(listing), each.c_str(), device, depth + 1); !s) {
            // The first failure ends the work: what was removed stays removed, and the folders
            // above are left in place.
            result = std::move(s);
            break;
        }
    }
    ::closedir(listing);
    if (!result) return result;
    if (::unlinkat(folder, name, AT_REMOVEDIR) != 0 && errno != ENOENT) return systemError();
    return {};
}

}  // namespace

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DirectoryHandle::DirectoryHandle(DirectoryHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DirectoryHandle::~DirectoryHandle() {
    if (fd_ >= 0) ::close(fd_);
}

Result<DirectoryHandle> DirectoryHandle::open(const fs::path& path) {
    // O_PATH: a folder this process may write in but not list is opened too.
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return systemError();
    return DirectoryHandle(fd);
}

Result<DirectoryHandle> DirectoryHandle::openChild(const std::string& name) const {
    const int fd = ::openat(fd_, name.c_str(), kFolderFlags);
    if (fd < 0) return systemError();
    return DirectoryHandle(fd);
}

// mkdirat fails on a name that is taken, so success means the folder is new. Only EEXIST leads to
// another try with other letters, up to 100 times.
Result<std::string> DirectoryHandle::createFresh(const std::string& base) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            temporarySibling(fs::path(base), randomLetters(6)).filename().string();
        if (::mkdirat(fd_, name.c_str(), 0777) == 0) return name;
        if (errno != EEXIST) return systemError();
    }
    return Error{std::strerror(EEXIST)};
}

DirectoryHandle::Identity DirectoryHandle::identity() const {
    struct stat status {};
    // A failed fstat gives device 0 and inode 0, not an error.
    if (::fstat(fd_, &status) != 0) return {};
    return {status.st_dev, status.st_ino};
}

Result<DirectoryHandle::Entry> DirectoryHandle::entry(const std::string& name) const {
    struct stat status {};
    if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing name is an answer here, not a failure: the default Entry has kind Missing.
        if (errno == ENOENT) return Entry{};
        return systemError();
    }
    const Identity identity{status.st_dev, status.st_ino};
    if (S_ISDIR(status.st_mode)) return Entry{Entry::Kind::Folder, identity};
    if (S_ISLNK(status.st_mode)) return Entry{Entry::Kind::Link, identity};
    return Entry{Entry::Kind::Other, identity};
}

// On false, errno still holds the reason, which OutputFolder::prepare reports.
bool DirectoryHandle::writable() const { return ::faccessat(fd_, ".", W_OK, 0) == 0; }

bool DirectoryHandle::isMountedChild(const std::string& name) const {
    struct statx child {};
    if (::statx(fd_, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &child) != 0) {
        return false;
    }
    // The mask tells whether the attribute is reported at all. It is asked first because a bind
    // mount of the same file system has the same device number, which the comparison below cannot
    // tell apart.
    if ((child.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (child.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
        return true;
    }
    struct stat own {};
    if (::fstat(fd_, &own) != 0) return false;
    return makedev(child.stx_dev_major, child.stx_dev_minor) != own.st_dev;
}

Result<std::vector<std::string>> DirectoryHandle::names() const {
    // A listing of its own, so that this handle's position stays untouched.
    const int fd = ::openat(fd_, ".", kFolderFlags);
    if (fd < 0) return systemError();
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return systemError();
    }
    std::vector<std::string> found;
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart. It is saved before closedir can change it.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") found.emplace_back(name);
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) return Error{std::strerror(error)};
    return found;
}

std::optional<fs::path> DirectoryHandle::pathThroughDescriptor() const {
    const fs::path path = "/proc/self/fd/" + std::to_string(fd_);
    struct stat through {};
    if (::stat(path.c_str(), &through) != 0) return std::nullopt;
    // The path is given out only if it leads to this very folder. It holds only while this handle
    // stays open, as the number may be reused afterwards.
    if (!(Identity{through.st_dev, through.st_ino} == identity())) return std::nullopt;
    return path;
}

Status renameNoReplace(const DirectoryHandle& fromFolder, const std::string& from,
                       const DirectoryHandle& toFolder, const std::string& to) {
    if (::renameat2(fromFolder.fd(), from.c_str(), toFolder.fd(), to.c_str(), RENAME_NOREPLACE) ==
        0) {
        return {};
    }
    // Only a file system or kernel without the flag leads to the plain rename; EEXIST and other
    // errors are returned as they are.
    if (errno != EINVAL && errno != ENOSYS) return systemError();
    if (::renameat(fromFolder.fd(), from.c_str(), toFolder.fd(), to.c_str()) != 0) {
        return systemError();
    }
    return {};
}

bool exchangeNames(const DirectoryHandle& folder, const std::string& first,
                   const std::string& second) {
    // Both names must exist. On false the caller reads errno to choose between giving up and
    // renaming in steps.
    return ::renameat2(folder.fd(), first.c_str(), folder.fd(), second.c_str(), RENAME_EXCHANGE) ==
           0;
}

Status removeEmptyFolder(const DirectoryHandle& folder, const std::string& name) {
    if (::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR) != 0) return systemError();
    return {};
}

Status removeTree(const DirectoryHandle& folder, const std::string& name) {
    // The parent's device is the reference, so `name` itself is refused if it is a mount of
    // another file system.
    return removeTreeAt(folder.fd(), name.c_str(), folder.identity().device, 0);
}

#endif
