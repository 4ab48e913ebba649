#include "tools/issue_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

Result<OpenIssue> openIssue(const std::string& path) {
    std::error_code error;
    // fopen opens a directory on Linux; reading it then fails without a useful reason.
    if (std::filesystem::is_directory(path, error)) return Error{std::strerror(EISDIR)};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Error{std::strerror(errno)};
    std::fclose(file);
    const auto size = std::filesystem::file_size(path, error);
    // The reader addresses the image with signed 32-bit offsets.
    if (!error && size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max())) {
        return Error{std::strerror(EFBIG)};
    }
    auto archive = std::make_unique<Archive>(path);
    if (archive->ripper->fileSize == 0 && !error && size != 0) {
        return Error{std::strerror(EIO)};  // opened, but could not be read whole
    }
    return OpenIssue{path, std::move(archive)};
}
