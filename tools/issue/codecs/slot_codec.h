#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/code_page_table.h"
#include "magazine/archive.h"
#include "magazine/slot_role.h"
#include "tools/issue/issue_folder.h"
#include "tools/support/file_io.h"
#include "tools/support/result.h"

// The folder extract writes into. The first plain copy of slot bytes that
// fails is kept here as "PATH: reason"; later copies are not tried.
struct ExportFolder {
    std::filesystem::path path;
    // For the UTF-8 copies of texts; nothing: the bytes as they are (raw).
    std::optional<CodePageTable> codePage;
    std::string failure;

    void copy(const std::string& name, std::span<const uint8_t> bytes) {
        if (!failure.empty()) return;
        const Status written = writeFile(path / name, bytes);
        if (!written) failure = (path / name).string() + ": " + written.error();
    }
};

// One slot of the issue being extracted.
struct SlotToExport {
    const Archive& archive;
    int32_t slot;
    SlotRoleInfo info;
    std::span<const uint8_t> bytes;  // never empty: an empty slot gets no file

    // "NNN-role[-item]" and the ending: the name of every file of the slot.
    std::string fileName(std::string_view ending) const;
};

// Whether a codec reads a file for pack, by the file's name and the slot's role.
struct Takes {};
struct Declines {};
// The file is of the codec's kind, but that kind cannot fill the slot's role.
struct Refuses {
    std::string reason;
};
using ImportFit = std::variant<Takes, Declines, Refuses>;

// A place in a text file and what is wrong there; lines and columns count from 1,
// columns in characters.
struct TextProblem {
    int32_t line = 0;
    int32_t column = 0;
    std::string message;
};

// A text in the wrong encoding has a problem in every line: past this many,
// one more line says how many were not listed.
constexpr size_t kMaxListedProblems = 1000;

// What pack brings to every file it reads.
struct ImportContext {
    const CodePageTable* codePage = nullptr;  // null: texts are taken as raw bytes
    bool translit = false;  // map characters the code page lacks to the nearest it has
    // The characters a text cannot store are listed here, not only the first:
    // up to kMaxListedProblems, then one line with the count of the rest.
    std::vector<TextProblem>* problems = nullptr;
    // The most bytes a file read whole may hold: what the issue has room for.
    uint64_t limit = kMaxInputBytes;
};

// How one format turns slot bytes into files of an extracted folder and back.
// Each format lives in one codec; codec_registry.cpp lists them.
class SlotCodec {
  public:
    virtual ~SlotCodec() = default;

    // Extract: whether the codec writes this slot (never asked for an empty one).
    virtual bool exports(SlotRole role, std::span<const uint8_t> bytes) const = 0;
    // Writes the slot's files into the folder and names them in the manifest
    // entry. The error is a full "PATH: reason" for a file that could not be
    // written; plain copies report through the folder instead.
    virtual Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                              FolderSlot& entry) const = 0;
    // At least as many bytes as exportSlot writes for these slot bytes, so
    // that extract can refuse an oversized output before writing anything.
    virtual uint64_t exportedBytes(std::span<const uint8_t> bytes) const { return bytes.size(); }

    // Pack: whether the codec reads `fileName` for a slot of `role`.
    virtual ImportFit imports(std::string_view fileName, SlotRole role) const = 0;
    // The slot's bytes from an existing file that imports() takes.
    virtual Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole role,
                                     const ImportContext& context) const = 0;
};

// At least the size of the PNG file that a picture of this many indexed or
// grey pixels encodes to, even when it does not compress at all.
uint64_t pngBound(uint64_t width, uint64_t height);

// The codec that extracts a non-empty slot of this role: the one for its
// format, or the raw one when the bytes do not fit it.
const SlotCodec& exporterFor(SlotRole role, std::span<const uint8_t> bytes);
// The codec that packs this file into a slot of this role: the one that takes
// it, the reason when a codec refuses it, else the raw one.
Result<const SlotCodec*> importerFor(std::string_view fileName, SlotRole role);
