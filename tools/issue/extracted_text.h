#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/code_page_table.h"
#include "tools/issue/issue_folder.h"
#include "tools/support/file_io.h"
#include "tools/support/result.h"

// A text slot as extract writes it: the stored bytes (.txt) and a UTF-8 copy
// (.utf8.txt), either of which the maker may edit, and which of them pack
// takes so that no edit is lost:
//
// - the copy says what the stored bytes decode to (nothing edited, or both
//   edited alike): the stored bytes;
// - they differ, and the stored bytes are as extract wrote them: the copy;
// - they differ, and the copy is as extract wrote it: the stored bytes;
// - both were edited, or the manifest (from before extract recorded the
//   checksums of what it wrote) cannot say which: neither, until one goes.
//
// Deleting one of the two files keeps the other. Only the bytes are
// evidence: file times are not (a copy or a checkout changes them).
class ExtractedText {
  public:
    enum class Take {
        Stored,      // the .txt, byte for byte
        Copy,        // the .utf8.txt, to be stored in the code page
        BothEdited,  // both differ from what extract wrote
        Unknown,     // they differ and the manifest records no checksums
    };

    // Whether pack weighs the two files of this slot at all: the manifest
    // names both, as extract writes it.
    static bool isPair(const FolderSlot& slot);

    // Reads the files of a pair, the copy in `codePage` (null: raw bytes). `limit` bounds the
    // stored bytes (what the issue has room for); the copy may take up to three bytes a character.
    // On failure, `failed` is the file that could not be read.
    static Result<ExtractedText> read(const std::filesystem::path& folder, const FolderSlot& slot,
                                      const CodePageTable* codePage, uint64_t limit,
                                      std::filesystem::path& failed);

    Take take() const { return take_; }
    // The bytes of the file taken: stored bytes, or the copy's UTF-8.
    Bytes& bytes() { return take_ == Take::Copy ? copy_ : stored_; }
    const std::filesystem::path& storedPath() const { return storedPath_; }
    const std::filesystem::path& copyPath() const { return copyPath_; }

    // The checksum that the manifest records of each file extract writes
    // (CRC-32, as zlib and `crc32` compute it), as eight hex digits.
    static std::string checksum(std::span<const uint8_t> bytes);

  private:
    Take take_ = Take::Stored;
    Bytes stored_, copy_;
    std::filesystem::path storedPath_, copyPath_;
};
