#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "magazine/issue_verdict.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/codecs/slot_codec.h"
#include "tools/issue/issue_file.h"
#include "tools/issue/issue_folder.h"
#include "tools/issue/slot_layout.h"
#include "tools/issue/slot_role.h"

namespace fs = std::filesystem;

namespace {

struct ExtractOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "cp437";
    bool force = false;
    bool noSizeLimit = false;
};

// The folder to write into: created when missing, refused when it is no
// directory or holds anything and `force` is not given. The reason reads
// after "FOLDER: ".
Status prepareFolder(const fs::path& folder, bool force) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, ec);
        if (ec) return Error{ec.message()};
        return {};
    }
    if (ec) return Error{ec.message()};
    if (!fs::is_directory(folder, ec)) return Error{std::strerror(ENOTDIR)};
    fs::directory_iterator entries(folder, ec);
    if (ec) return Error{ec.message()};
    if (entries != fs::directory_iterator{} && !force) {
        return Error{
            "not empty; extract writes into an empty or new folder (--force writes "
            "into it all the same, replacing files of the same names)"};
    }
    return {};
}

void runExtract(const ExtractOptions& options, CommandContext& context) {
    const std::optional<OpenIssue> opened = openIssueOrFail(options.issue, context);
    if (!opened) return;
    const Archive& archive = *opened->archive;
    const int64_t fileSize = archive.ripper->fileSize;
    if (!IssueVerdict::of(archive, IssueNeed::Directory).isIssue()) {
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
        if (!bytes.empty()) output += exporterFor(roles[slot].role, bytes).exportedBytes(bytes);
    }
    const uint64_t allowed = kOutputSizeFactor * static_cast<uint64_t>(fileSize);
    if (output > allowed && !options.noSizeLimit) {
        context.fail(options.issue + ": would write about " + std::to_string(output) +
                     " bytes, more than " + std::to_string(kOutputSizeFactor) +
                     " times its size (its slots overlap; --no-size-limit writes them all "
                     "the same)");
        return;
    }

    if (const Status ready = prepareFolder(options.folder, options.force); !ready) {
        context.fail(options.folder + ": " + ready.error());
        return;
    }
    ExportFolder folder{options.folder, options.codepage, {}};

    IssueFolder manifest;
    manifest.codepage = options.codepage;
    manifest.appendedSize = archive.appendedSize;
    manifest.directorySize = archive.directorySize;
    manifest.layout = SlotLayout::of(archive);

    manifest.stub = "stub.exe";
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
        if (!toExport.bytes.empty()) {
            const Status done =
                exporterFor(entry.role, toExport.bytes).exportSlot(toExport, folder, entry);
            if (!done) {
                context.fail(done.error());
                return;
            }
        }
        manifest.slots.push_back(entry);
    }
    if (!folder.failure.empty()) {
        context.fail(folder.failure);
        return;
    }
    if (const Status saved = manifest.save(folder.path); !saved) {
        context.fail(saved.error());
        return;
    }
    context.out << options.issue << ": " << manifest.slots.size() << " slots extracted into "
                << options.folder << '\n';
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
    auto options = std::make_shared<ExtractOptions>();
    extract.footer(
        "Pictures become indexed PNGs (palette components shown times 4) beside their exact\n"
        "6-bit palettes (.pal); the font its 4096 bytes (.bin) and a 16x16-glyph PNG sheet;\n"
        "contents, title and articles their stored bytes (.txt) and UTF-8 copies (.utf8.txt);\n"
        "GIF pictures .gif; other slots .bin; the DOS program stub.exe. 'zptool pack' turns\n"
        "the folder back into the same issue when its slots lie in order without gaps or\n"
        "overlaps; extract says so when they do not.");
    extract.argument("ISSUE", options->issue, "The issue file (zp*.exe)");
    extract.required("-o,--output", options->folder,
                     "The folder to write (created if missing; must be empty)");
    extract.flag("--force", options->force,
                 "Write into a folder that is not empty, replacing files of the same names");
    extract.flag("--no-size-limit", options->noSizeLimit,
                 "Write the files even when they would take more than 16 times the "
                 "issue's size (slots that overlap)");
    extract.choice("--codepage", options->codepage,
                   "Code page of the texts, for their UTF-8 copies (raw: bytes unchanged)",
                   {"cp437", "cp852", "raw"});
    extract.onRun([options, &context] { runExtract(*options, context); });
}
