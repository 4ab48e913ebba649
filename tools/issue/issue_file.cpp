#include "tools/issue/issue_file.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "tools/support/file_io.h"

Result<OpenIssue> openIssue(const std::string& path) {
    Result<InputFile> file = InputFile::open(path);
    if (!file) return Error{file.error()};
    // The reader addresses the image with signed 32-bit offsets; the size
    // comes from fstat, so nothing is allocated or read for a larger file.
    if (file->size() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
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
