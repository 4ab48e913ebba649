#include "tools/issue/issue_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "app/issue_discovery.h"
#include "common/issue_policy.h"
#include "tools/support/disk_host.h"
#include "tools/support/file_io.h"

Result<OpenIssue> openIssueFile(const std::string& path) {
    Result<InputFile> file = InputFile::open(path);
    if (!file) return Error{file.error()};
    // The size comes from fstat, so nothing is allocated or read for a file
    // too large to be an issue.
    if (file->size() > static_cast<uint64_t>(kMaxIssueBytes)) {
        return Error{std::strerror(EFBIG)};
    }
    const size_t size = static_cast<size_t>(file->size());
    // Read straight into the image's own buffer: a copy would double the
    // memory an issue of a gigabyte or two takes.
    auto ripper = std::make_unique<Ripper>(std::span<const uint8_t>{});
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!bytes) return Error{std::strerror(ENOMEM)};
    const Status read = file->readInto({bytes.get(), size});
    if (!read) return Error{read.error()};
    ripper->bytes = std::move(bytes);
    ripper->fileSize = static_cast<int32_t>(size);
    return OpenIssue{path, std::make_unique<Archive>(std::move(ripper))};
}

Result<OpenIssue> openIssue(DiskHost& host, const std::string& path) {
    std::error_code error;
    // A path that exists is a file or folder on disk, whatever its name.
    if (!std::filesystem::exists(path, error)) {
        IssueSource::Read read = host.readFile(path, kMaxIssueBytes);
        if (!read.bytes) return Error{read.error};
        return OpenIssue{path, std::make_unique<Archive>(std::make_unique<Ripper>(*read.bytes))};
    }
    // An issue is one even when it is also an archive (a self-extracting
    // one); any other archive opens the first issue inside.
    const Host::ArchiveIssues inside = host.issuesInArchive(path);
    if (!inside.isArchive) return openIssueFile(path);
    ArchiveIssue first = firstIssueInArchive(host, path, inside);
    if (!first.archive) return Error{first.whyNone};
    return OpenIssue{first.path, std::move(first.archive)};
}
