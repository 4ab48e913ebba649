/*
 * Reads and writes whole files for the tool and checks file names taken from manifests. Reading
 * goes through InputFile, which accepts only a regular file and compares its recorded size with
 * the limit before allocating. Failures come back as text.
 */
#include "tools/support/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "common/file_writer.h"

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
    RegularFile file(path.string());
    if (!file) {
        return Error{file.error() == EINVAL ? "not a regular file" : std::strerror(file.error())};
    }
    return InputFile(std::move(file));
}

// The copy shares its file offset with this file, so reading through one moves the other.
int InputFile::duplicateDescriptor() const { return ::dup(::fileno(file_.get())); }

Status InputFile::readInto(std::span<uint8_t> into) {
    if (into.size() > size()) return Error{"shorter than its size: changed while read"};
    if (!file_.readAt(0, into.data(), static_cast<int64_t>(into.size()))) {
        // A short read has two causes: ferror marks a real read error, otherwise the file ended
        // before its recorded size.
        return Error{std::ferror(file_.get()) ? std::strerror(errno)
                                              : "shorter than its size: changed while read"};
    }
    return {};
}

Result<Bytes> InputFile::readAll(uint64_t limit) {
    // A file of exactly `limit` bytes still passes.
    if (size() > limit) return Error{std::strerror(EFBIG)};
    Bytes bytes(static_cast<size_t>(size()));
    const Status read = readInto(bytes);
    if (!read) return Error{read.error()};
    return bytes;
}

Result<Bytes> readFile(const std::filesystem::path& path, uint64_t limit) {
    Result<InputFile> file = InputFile::open(path);
    if (!file) return Error{file.error()};
    return file->readAll(limit);
}

Result<std::filesystem::path> pathInside(const std::filesystem::path& folder,
                                         const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    if (name.empty()) return Error{"names no file"};
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return Error{"an absolute path; a manifest names files inside its folder only"};
    }
    const std::string outside =
        "leads outside the folder; a manifest names files inside its folder only";
    // Said even when the file outside does not exist.
    const fs::path normal = relative.lexically_normal();
    // "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b" and goes on.
    if (!normal.empty() && *normal.begin() == "..") return Error{outside};
    std::error_code ec;
    // A plain name that is no link lies inside whatever the folder resolves
    // to: the common case, without resolving both paths.
    if (relative == relative.filename() && relative != ".") {
        const fs::file_status status = fs::symlink_status(folder / relative, ec);
        // A missing name or a link falls through to the full resolution, which reports the error
        // or follows the link.
        if (!ec && fs::exists(status) && !fs::is_symlink(status)) return folder / relative;
    }
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return Error{ec.message()};
    // Every link on the way is followed, so a link inside that points out is
    // caught as surely as a "..".
    const fs::path resolved = fs::canonical(folder / relative, ec);
    if (ec) return Error{ec.message()};
    const fs::path inside = resolved.lexically_relative(root);
    // With the folder at /data/set, a file resolving to /data/x gives "../x" and is refused; "."
    // would be the folder itself, which is no file in it.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        return Error{outside};
    }
    // The path is returned as named, not resolved, so links in it are followed again when it is
    // opened.
    return folder / relative;
}

Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    int reason = 0;
    if (!writeFileReplacing(path, bytes, &reason)) return Error{std::strerror(reason)};
    return {};
}

Status writeTextFile(const std::filesystem::path& path, std::string_view text) {
    // The text goes out byte for byte, with no newline added or converted.
    return writeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}
