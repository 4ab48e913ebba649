#include "tools/issue/issue_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "archives/archive_files.h"
#include "magazine/issue_order.h"
#include "magazine/issue_verdict.h"
#include "tools/support/file_io.h"

namespace {

// The reader addresses the image with signed 32-bit offsets.
constexpr int64_t kMaxIssueBytes = std::numeric_limits<int32_t>::max();

std::unique_ptr<Archive> archiveOf(const std::vector<uint8_t>& bytes) {
    return std::make_unique<Archive>(std::make_unique<Ripper>(bytes));
}

// The first issue in shelf order inside the archive file `path`; nothing when
// it is no archive, its reason when it is one without an issue to open.
std::optional<Result<OpenIssue>> firstIssueIn(const std::string& path) {
    ArchiveFiles files;
    const ArchiveFiles::Found found = files.membersMatching(path, "zp*.exe");
    if (!found.isArchive) return std::nullopt;
    OpenIssue best;
    std::string title;
    for (const std::string& member : found.paths) {
        const ArchiveFiles::Read read = files.read(member, kMaxIssueBytes);
        if (!read.bytes) continue;
        std::unique_ptr<Archive> archive = archiveOf(*read.bytes);
        if (!IssueVerdict::of(*archive, IssueNeed::Slots).isIssue()) continue;
        std::string candidateTitle = issueTitle(*archive);
        if (best.archive &&
            !issueBefore({titleNumber(candidateTitle), member}, {titleNumber(title), best.path})) {
            continue;
        }
        best.path = member;
        best.archive = std::move(archive);
        title = std::move(candidateTitle);
    }
    best.warnings = files.takeWarnings();
    if (!found.refusal.empty()) return Result<OpenIssue>(Error{"refused: " + found.refusal});
    if (!best.archive) return Result<OpenIssue>(Error{"an archive with no zp*.exe issue inside"});
    return Result<OpenIssue>(std::move(best));
}

}  // namespace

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
    return OpenIssue{path, std::make_unique<Archive>(std::move(ripper)), {}};
}

Result<OpenIssue> openIssue(const std::string& path) {
    std::error_code error;
    // A path that exists is a file or folder on disk, whatever its name.
    if (!std::filesystem::exists(path, error)) {
        ArchiveFiles files;
        const ArchiveFiles::Read read = files.read(path, kMaxIssueBytes);
        if (read.bytes) return OpenIssue{path, archiveOf(*read.bytes), files.takeWarnings()};
        if (read.throughArchive) return Error{read.error};
    }
    Result<OpenIssue> opened = openIssueFile(path);
    // An issue is one even when it is also an archive (a self-extracting one).
    if (!opened || IssueVerdict::of(*opened->archive, IssueNeed::Slots).isIssue()) return opened;
    if (std::optional<Result<OpenIssue>> inside = firstIssueIn(path)) return std::move(*inside);
    return opened;
}
