/*
 * Decides which file of an extracted text pair pack should use. read() first settles the cases
 * where one file is gone, then decodes the stored bytes again and compares them with the copy, and
 * consults the manifest's checksums only when the two disagree. The outcome is kept in take_,
 * which starts as Stored and also selects what bytes() returns, so callers must check take() for
 * the two undecided outcomes before using the bytes.
 */
#include "tools/issue/extracted_text.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "common/code_page_table.h"

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as there and not as a deleted file.
    return fs::exists(fs::symlink_status(path, ec));
}

// A file the manifest names, read only when it lies inside the folder.
Result<Bytes> readInside(const fs::path& folder, const std::string& name, uint64_t limit) {
    const Result<fs::path> inside = pathInside(folder, name);
    if (!inside) return Error{inside.error()};
    return readFile(*inside, limit);
}

}  // namespace

bool ExtractedText::isPair(const FolderSlot& slot) {
    // A manifest entry naming one file twice is no pair, as there is nothing to weigh.
    return !slot.file.empty() && !slot.utf8.empty() && slot.utf8 != slot.file;
}

std::string ExtractedText::checksum(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length a call.
    constexpr size_t kChunk = 1 << 30;
    // Empty input skips the loop and yields "00000000".
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t length = std::min(kChunk, bytes.size() - at);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(length));
    }
    char text[9];
    // The leading zeros matter, because checksums are compared with the manifest's as strings.
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFUL));
    return text;
}

Result<ExtractedText> ExtractedText::read(const fs::path& folder, const FolderSlot& slot,
                                          const CodePageTable* codePage, uint64_t limit,
                                          fs::path& failed) {
    ExtractedText text;
    text.storedPath_ = folder / slot.file;
    text.copyPath_ = folder / slot.utf8;
    // Leaves the UTF-8 copy room to be larger than the stored bytes: a limit of 1000 allows a copy
    // of 4000, capped at kMaxInputBytes.
    const uint64_t copyLimit = std::min(kMaxInputBytes, 4 * limit);
    const bool copyThere = present(text.copyPath_);
    // Deleting one of the two keeps the other.
    if (copyThere && !present(text.storedPath_)) {
        Result<Bytes> copy = readInside(folder, slot.utf8, copyLimit);
        if (!copy) {
            failed = text.copyPath_;
            return Error{copy.error()};
        }
        text.copy_ = std::move(*copy);
        text.take_ = Take::Copy;
        return text;
    }
    Result<Bytes> stored = readInside(folder, slot.file, limit);
    if (!stored) {
        failed = text.storedPath_;
        return Error{stored.error()};
    }
    text.stored_ = std::move(*stored);
    // take_ is still Stored here. When both files are gone, the read above has already failed and
    // named the stored one.
    if (!copyThere) return text;
    Result<Bytes> copy = readInside(folder, slot.utf8, copyLimit);
    if (!copy) {
        failed = text.copyPath_;
        return Error{copy.error()};
    }
    text.copy_ = std::move(*copy);

    // What extract writes as the copy of these stored bytes.
    const std::string_view raw(reinterpret_cast<const char*>(text.stored_.data()),
                               text.stored_.size());
    // Has to decode just as TextCodec::exportSlot does, or an untouched pair would look edited.
    const std::string decoded = codePage ? codePage->toUtf8KeepingControls(raw) : std::string(raw);
    const std::string_view copied(reinterpret_cast<const char*>(text.copy_.data()),
                                  text.copy_.size());
    // Comes before the checksum test, so a matching pair is settled even when the manifest records
    // no checksums.
    if (copied == decoded) return text;
    if (slot.fileChecksum.empty() || slot.utf8Checksum.empty()) {
        text.take_ = Take::Unknown;
        return text;
    }
    const bool storedEdited = checksum(text.stored_) != slot.fileChecksum;
    const bool copyEdited = checksum(text.copy_) != slot.utf8Checksum;
    if (storedEdited && copyEdited) {
        text.take_ = Take::BothEdited;
    } else if (copyEdited) {
        text.take_ = Take::Copy;
    }
    // Otherwise the stored bytes: the edited ones, or both as extracted (the
    // manifest's code page changed since).
    return text;
}
