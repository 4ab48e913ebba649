/*
 * Builds an issue file from a folder: runPack loads the manifest, takes the DOS program from the
 * stub file or dosStub, reads the slots in order through slotBytes, and hands program and slots to
 * writeIssue. The first failure is reported through the context and ends the run. The output file
 * is written last, so a failure before that leaves an existing one as it was.
 */
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "magazine/issue_writer.h"
#include "tools/code_page_table.h"
#include "tools/codecs/slot_codec.h"
#include "tools/command.h"
#include "tools/dos_stub.h"
#include "tools/file_io.h"
#include "tools/issue_folder.h"

namespace fs = std::filesystem;

namespace {

struct PackOptions {
    std::string folder;
    std::string issue;
};

// The bytes of one slot from its file, by the codec that takes the file for the slot's role.
Result<Bytes> slotBytes(const fs::path& path, SlotRole role, const CodePageTable* codePage) {
    std::error_code ec;
    // Checked before a codec is chosen, so a missing file is not reported as a codec's error. A
    // directory counts as missing too.
    if (!fs::is_regular_file(path, ec)) return Error{"missing file"};
    const Result<const SlotCodec*> codec = importerFor(path.filename().string(), role);
    if (!codec) return Error{codec.error()};
    return (*codec)->importSlot(path, role, codePage);
}

void runPack(const PackOptions& options, CommandContext& context) {
    const fs::path folder = options.folder;
    const Result<IssueFolder> manifest = IssueFolder::load(folder);
    if (!manifest) {
        context.fail(manifest.error());
        return;
    }
    const std::optional<CodePageTable> table = CodePageTable::named(manifest->codepage);
    // Null when there is no table for the manifest's code page; slotBytes passes the pointer on as
    // it is. It points into table, which must outlive the loop below.
    const CodePageTable* codePage = table ? &*table : nullptr;

    Bytes program;
    if (manifest->stub.empty()) {
        program = dosStub();
    } else if (Result<Bytes> stub = readFile(folder / manifest->stub); stub) {
        program = std::move(*stub);
    } else {
        context.fail((folder / manifest->stub).string() + ": missing file (the DOS program)");
        return;
    }

    std::vector<Bytes> slots;
    // The size is added up before the image is built: the program, 8 bytes for each slot and 8
    // more. With 10 slots that is 88 bytes on top of the program.
    uint64_t total = program.size() + 8 * (manifest->slots.size() + 1);
    for (size_t i = 0; i < manifest->slots.size(); ++i) {
        const FolderSlot& slot = manifest->slots[i];
        Bytes bytes;
        // A slot without a file stays empty but is still added, so the slots after it keep their
        // numbers.
        if (!slot.file.empty()) {
            Result<Bytes> read = slotBytes(folder / slot.file, slot.role, codePage);
            if (!read) {
                context.fail((folder / slot.file).string() + ": " + read.error() + " (slot " +
                             std::to_string(i) + ", " + std::string(roleName(slot.role)) + ")");
                return;
            }
            bytes = std::move(*read);
        }
        // Counted in 64 bits and checked after each slot, so packing stops before the remaining
        // files are read.
        total += bytes.size();
        // The reader addresses the issue with signed 32-bit offsets.
        if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            context.fail(options.folder + ": the issue would be larger than 2 GiB");
            return;
        }
        slots.push_back(std::move(bytes));
    }

    const Bytes image = writeIssue(program, slots);
    if (!writeFile(options.issue, image)) {
        context.fail(options.issue + ": cannot write");
        return;
    }
    context.out << options.issue << ": " << slots.size() << " slots packed, " << image.size()
                << " bytes\n";
}

}  // namespace

void setUpPackCommand(CLI::App& pack, CommandContext& context) {
    // CLI11 fills the options while parsing and runs the callback later, after this function has
    // returned, so the callback shares ownership of them. context is held by reference and must
    // live as long as the command.
    auto options = std::make_shared<PackOptions>();
    pack.add_option("FOLDER", options->folder, "The folder holding manifest.json")->required();
    pack.add_option("-o,--output", options->issue, "The issue file to write (zp*.exe)")->required();
    pack.footer(
        "manifest.json: {\"codepage\": \"cp437\", \"stub\": \"stub.exe\", \"slots\": [{\"role\": "
        "\"background\", \"file\": \"background.png\"}, ...]}\n"
        "Slots are listed in order from 0; a slot without \"file\" is empty, and without \"stub\" "
        "zptool writes a DOS program of its own.\n"
        "Files by kind:\n"
        "  .png       a 640x480 indexed picture (roles background, title-picture), the palette of\n"
        "             such a picture (background-palette, title-palette; components divided by "
        "4),\n"
        "             or a 128x256 font sheet of 16x16 glyphs (font)\n"
        "  .psf[.gz]  an 8x16 console font, PSF1 or PSF2, at least 256 glyphs (font); with a\n"
        "             Unicode table its glyphs are picked in code page order\n"
        "  .utf8.txt  UTF-8 text, stored in the code page with CR LF line ends\n"
        "  any other  taken byte for byte (.txt, .gif, .pal, .bin)");
    pack.callback([options, &context] { runPack(*options, context); });
}
