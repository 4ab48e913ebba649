/*
 * Unpacks an issue into a folder of files with a manifest that describes them. runExtract opens
 * the issue, gives each slot a role and adds up what the files would take, and only then prepares
 * the output folder. The exporter chosen by a slot's role and bytes writes through the shared
 * ExportFolder and completes the slot's manifest entry. The manifest is saved after the slots, and
 * commitOrFail puts the folder in place; each failure on the way returns before that commit.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>

#include "common/printable_name.h"
#include "magazine/code_page_guess.h"
#include "magazine/issue_verdict.h"
#include "magazine/slot_role.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/codecs/slot_codec.h"
#include "tools/issue/issue_file.h"
#include "tools/issue/issue_folder.h"
#include "tools/issue/slot_layout.h"
#include "tools/support/output_folder.h"

namespace {

struct ExtractOptions {
    std::string issue;
    std::string folder;
    // Two of the accepted values name no table: "auto" has one guessed from the issue, and "raw"
    // does without one.
    std::string codepage = "auto";
    bool force = false;
    bool noSizeLimit = false;
};

void runExtract(const ExtractOptions& options, CommandContext& context) {
    const std::optional<OpenIssue> opened = openIssueOrFail(options.issue, context);
    if (!opened) return;
    const Archive& archive = *opened->archive;
    const int64_t fileSize = archive.ripper->fileSize;
    // Asks for kNeedToExtract, where isIssueOrFail asks for kNeedToShow, so this command has a
    // requirement and an error text of its own.
    if (!IssueVerdict::of(archive, kNeedToExtract).isIssue()) {
        context.fail(options.issue +
                     ": not an issue (its trailer names no directory inside the file)");
        return;
    }

    // The DOS program: everything before the data block.
    const int64_t stubEnd = std::clamp<int64_t>(archive.dataStart, 0, archive.directoryStart);
    const std::vector<SlotRoleInfo> roles = assignSlotRoles(archive);

    // What the slots' files would take, counted before anything is written.
    // The manifest is left out: a line or so a slot, it grows with the
    // directory, which lies inside the issue.
    uint64_t output = static_cast<uint64_t>(stubEnd);
    for (int32_t slot = 0; slot < static_cast<int32_t>(roles.size()); ++slot) {
        const std::span<const uint8_t> bytes = archive.slot(slot);
        // Empty slots count nothing, just as the writing loop below makes no file for them. The
        // two loops have to agree on this for the estimate to hold.
        if (!bytes.empty()) output += exporterFor(roles[slot].role, bytes).exportedBytes(bytes);
    }
    const uint64_t allowed = kOutputSizeFactor * static_cast<uint64_t>(fileSize);
    // Strictly more is refused: an issue of 100000 bytes may write 1600000 bytes, but not 1600001.
    if (output > allowed && !options.noSizeLimit) {
        context.fail(options.issue + ": would write about " + std::to_string(output) +
                     " bytes, more than " + std::to_string(kOutputSizeFactor) +
                     " times its size (its slots overlap; --no-size-limit writes them all "
                     "the same)");
        return;
    }

    // Comes after the size check, so a refused issue leaves the output folder untouched. The issue
    // is passed as an input so that --force cannot replace a folder that holds it.
    std::optional<OutputFolder> out = prepareOutputFolderOrFail(
        options.folder, options.force, "extract", {options.issue}, context);
    if (!out) return;
    // The manifest names the code page decided on, so that pack reads the
    // UTF-8 copies back through the same one.
    // The bytes the issue redrew as other letters go there too.
    std::optional<CodePageTable> codePage;
    // With "raw" neither branch runs and `codePage` stays empty, which the manifest records as
    // "raw" and the exporters see in the ExportFolder.
    if (options.codepage == "auto") {
        codePage = CodePageGuess::of(archive).table();
    } else if (options.codepage != "raw") {
        codePage = CodePageTable::named(options.codepage);
    }
    // The files go under out->path(), not options.folder, until the commit; the errors below pass
    // through out->shown before they reach the user.
    ExportFolder folder{out->path(), codePage, {}};

    IssueFolder manifest;
    manifest.codepage = codePage ? codePage->name() : "raw";
    if (codePage) manifest.redrawn = codePage->redrawn();
    manifest.appendedSize = archive.appendedSize;
    manifest.directorySize = archive.directorySize;
    manifest.layout = SlotLayout::of(archive);

    manifest.stub = "stub.exe";
    // A failed copy shows only in folder.failure, which the loop tests before it exports the first
    // slot.
    folder.copy(manifest.stub, {archive.ripper->bytes.get(), static_cast<size_t>(stubEnd)});

    for (int32_t slot = 0; slot < static_cast<int32_t>(roles.size()); ++slot) {
        // The first file that cannot be written ends the job: the next would
        // fail for the same reason.
        if (!folder.failure.empty()) break;
        const SlotToExport toExport{archive, slot, roles[slot], archive.slot(slot)};
        FolderSlot entry;
        entry.role = toExport.info.role;
        entry.item = toExport.info.item;
        entry.length = static_cast<int64_t>(toExport.bytes.size());
        // An empty slot gets no file but still an entry of length 0, so the entries stay in step
        // with the slot numbers.
        if (!toExport.bytes.empty()) {
            const Status done =
                exporterFor(entry.role, toExport.bytes).exportSlot(toExport, folder, entry);
            // Failures come in two ways: an exporter returns its own here, while those of the
            // shared folder gather in folder.failure.
            if (!done) {
                context.fail(out->shown(done.error()));
                return;
            }
        }
        manifest.slots.push_back(entry);
    }
    // Reached by the break above, and also needed after a full loop: a failure while writing the
    // last slot has no further turn to be noticed in.
    if (!folder.failure.empty()) {
        context.fail(out->shown(folder.failure));
        return;
    }
    // Saved only now because the exporters fill in the entries as they write; a manifest saved
    // earlier would lack what they add.
    if (const Status saved = manifest.save(folder.path); !saved) {
        context.fail(out->shown(saved.error()));
        return;
    }
    if (!commitOrFail(*out, options.folder, context)) return;
    context.out << printableName(options.issue) << ": " << manifest.slots.size()
                << " slots extracted into " << printableName(options.folder) << '\n';
    // Not a failure: the files are in place and the exit code is unchanged. The note goes to
    // standard output and tells what pack will make of such a folder.
    if (!manifest.layout->inOrder) {
        context.out << "The slots do not lie in order without gaps or overlaps:\n";
        for (const std::string& problem : manifest.layout->problems) {
            context.out << "  - " << problem << '\n';
        }
        context.out << "So " << manifest.layout->packResult() << ".\n";
    }
}

}  // namespace

void setUpExtractCommand(CommandOptions& extract, CommandContext& context) {
    // The callback and CLI11's references to the fields both need the options after this function
    // returns, hence the shared pointer.
    auto options = std::make_shared<ExtractOptions>();
    extract.footer(
        _("Pictures become indexed PNGs (palette components shown times 4) beside their exact\n"
          "6-bit palettes (.pal); the font its 4096 bytes (.bin) and a 16x16-glyph PNG sheet;\n"
          "contents, title and articles their stored bytes (.txt) and UTF-8 copies (.utf8.txt);\n"
          "GIF pictures .gif; other slots .bin; the DOS program stub.exe. 'zptool pack' turns\n"
          "the folder back into the same issue when its slots lie in order without gaps or\n"
          "overlaps; extract says so when they do not. Edit either file of a text: pack takes\n"
          "the one that was edited (the manifest records a CRC-32 of each as written)."));
    extract.argument("ISSUE", options->issue, _(kIssueArgumentHelp));
    extract.required("-o,--output", options->folder,
                     _("The folder to write (created if missing; must be empty)"));
    extract.flag("--force", options->force, _(kForceFolderHelp));
    extract.flag("--no-size-limit", options->noSizeLimit,
                 _("Write the files even when they would take more than 16 times the "
                   "issue's size (slots that overlap)"));
    // Declared here instead of through addCodepageOption because extract also accepts "raw".
    extract.choice("--codepage", options->codepage,
                   _("Code page of the texts, for their UTF-8 copies and the manifest; auto (the "
                     "default): the one the issue's font and texts show (see 'zptool info'); raw: "
                     "bytes unchanged"),
                   {"auto", "cp437", "cp850", "cp852", "cwi2", "raw"});
    extract.onRun([options, &context] { runExtract(*options, context); });
}
