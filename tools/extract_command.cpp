/*
 * Extracts an issue into a folder: the DOS stub, a file for each slot with bytes, and a manifest
 * describing them. setUpExtractCommand binds the options and registers a callback, and runExtract
 * does the work once the command line is parsed. Problems are reported through CommandContext,
 * whose exit code decides after the slot loop whether the manifest is saved.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "tools/codecs/slot_codec.h"
#include "tools/command.h"
#include "tools/issue_file.h"
#include "tools/issue_folder.h"
#include "tools/slot_layout.h"
#include "tools/slot_role.h"

namespace fs = std::filesystem;

namespace {

struct ExtractOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "cp437";
};

void runExtract(const ExtractOptions& options, CommandContext& context) {
    const Result<OpenIssue> opened = openIssue(options.issue);
    if (!opened) {
        context.fail(options.issue + ": " + opened.error());
        return;
    }
    const Archive& archive = *opened->archive;
    const int64_t fileSize = archive.ripper->fileSize;
    // The directory needs room for at least 8 bytes: in a 100-byte file it may start at 92 at the
    // latest. The size is tested first, so fileSize - 8 cannot go negative.
    if (fileSize < 8 || archive.directorySize < 8 || archive.directoryStart < 0 ||
        archive.directoryStart > fileSize - 8) {
        context.fail(options.issue +
                     ": not an issue (its trailer names no directory inside the file)");
        return;
    }
    ExportFolder folder{options.folder, options.codepage};
    std::error_code ec;
    // The result of the creation is not looked at; the test below decides, so an existing folder
    // is fine and a plain file of that name fails.
    fs::create_directories(folder.path, ec);
    if (!fs::is_directory(folder.path, ec)) {
        context.fail(options.folder + ": cannot create the folder");
        return;
    }

    IssueFolder manifest;
    manifest.codepage = options.codepage;
    manifest.appendedSize = archive.appendedSize;
    manifest.directorySize = archive.directorySize;
    manifest.layout = SlotLayout::of(archive);

    // The DOS program: everything before the data block.
    const int64_t stubEnd = std::clamp<int64_t>(archive.dataStart, 0, archive.directoryStart);
    manifest.stub = "stub.exe";
    // The clamp needs directoryStart to be at least 0, which was checked above. A dataStart of
    // 5000 with the directory at 4000 gives a 4000-byte stub; a negative one gives an empty stub.
    folder.copy(manifest.stub, {archive.ripper->bytes.get(), static_cast<size_t>(stubEnd)});

    const std::vector<SlotRoleInfo> roles = assignSlotRoles(archive);
    for (int32_t slot = 0; slot < static_cast<int32_t>(roles.size()); ++slot) {
        const SlotToExport toExport{archive, slot, roles[slot], archive.slot(slot)};
        FolderSlot entry;
        entry.role = toExport.info.role;
        entry.item = toExport.info.item;
        entry.length = static_cast<int64_t>(toExport.bytes.size());
        // An empty slot skips the exporter but still gets its entry, so an entry's index in the
        // manifest equals its slot number.
        if (!toExport.bytes.empty()) {
            const Status done =
                exporterFor(entry.role, toExport.bytes).exportSlot(toExport, folder, entry);
            // The loop goes on after a failure, so one run reports every slot that fails.
            if (!done) context.fail(done.error());
        }
        manifest.slots.push_back(entry);
    }

    if (context.exitCode != 0) return;
    if (!folder.copiesWritten || !manifest.save(folder.path)) {
        context.fail(options.folder + ": cannot write the extracted files");
        return;
    }
    context.out << options.issue << ": " << manifest.slots.size() << " slots extracted into "
                << options.folder << '\n';
    // Only a notice: the files and the manifest are already written, and the exit code stays as it
    // is.
    if (!manifest.layout->inOrder) {
        context.out << "The slots do not lie in order without gaps or overlaps:\n";
        for (const std::string& problem : manifest.layout->problems) {
            context.out << "  - " << problem << '\n';
        }
        context.out << "So " << manifest.layout->packResult() << ".\n";
    }
}

}  // namespace

void setUpExtractCommand(CLI::App& extract, CommandContext& context) {
    // Shared because the parser writes into these fields and the callback reads them after this
    // function has returned; the lambda's copy keeps them alive.
    auto options = std::make_shared<ExtractOptions>();
    extract.footer(
        "Pictures become indexed PNGs (palette components shown times 4) beside their exact\n"
        "6-bit palettes (.pal); the font its 4096 bytes (.bin) and a 16x16-glyph PNG sheet;\n"
        "contents, title and articles their stored bytes (.txt) and UTF-8 copies (.utf8.txt);\n"
        "GIF pictures .gif; other slots .bin; the DOS program stub.exe. 'zptool pack' turns\n"
        "the folder back into the same issue when its slots lie in order without gaps or\n"
        "overlaps; extract says so when they do not.");
    extract.add_option("ISSUE", options->issue, "The issue file (zp*.exe)")->required();
    extract.add_option("-o,--output", options->folder, "The folder to write (created if missing)")
        ->required();
    extract
        .add_option("--codepage", options->codepage,
                    "Code page of the texts, for their UTF-8 copies (raw: bytes unchanged)")
        ->check(CLI::IsMember({"cp437", "cp852", "raw"}))
        ->capture_default_str();
    extract.callback([options, &context] { runExtract(*options, context); });
}
