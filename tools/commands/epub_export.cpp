// zptool export epub: an issue as one EPUB 3 file, for the reading apps of
// phones and e-readers.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "magazine/magazine.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/site/epub_edition.h"
#include "tools/support/file_io.h"
#include "tools/support/sha_digest.h"

namespace fs = std::filesystem;

namespace {

// CLI11 writes these fields while parsing, and an option that is not given keeps the value set
// here. An empty `output` has the file name worked out by epubTarget.
struct EpubOptions {
    std::string issue;
    std::string output;
    std::string codepage = "auto";
    std::string lang;
    bool noSizeLimit = false;
};

// -o as given; a folder, or none, takes the issue file's stem and ".epub".
fs::path epubTarget(const std::string& output, const std::string& sourceName) {
    // Only the last extension is dropped: "zp12.exe" gives "zp12.epub", and "a.b.exe" gives
    // "a.b.epub".
    const std::string name = fs::path(sourceName).stem().string() + ".epub";
    if (output.empty()) return name;
    std::error_code error;
    // This overload reports through `error` instead of throwing. A path that does not exist yet
    // counts as no folder and is used as the file name; with an existing folder "books", zp12.exe
    // goes to books/zp12.epub.
    if (fs::is_directory(output, error)) return fs::path(output) / name;
    return output;
}

// Builds the whole book in memory and touches the target last, so a failure in any earlier step
// leaves an existing file as it was.
void runExportEpub(const EpubOptions& options, CommandContext& context) {
    // Checked first, so that a bad value ends the command before the issue is opened. getenv gives
    // null when the variable is unset, and editionTime has to take that too.
    const Result<int64_t> modified = editionTime(std::getenv("SOURCE_DATE_EPOCH"));
    if (!modified) {
        context.fail(modified.error());
        return;
    }
    std::optional<OpenIssue> opened = openIssueOrFail(options.issue, context);
    if (!opened) return;
    // The identifier is made of the file's bytes as read: before the texts
    // are read, which blanks their NULs in the image.
    const Ripper& ripper = *opened->archive->ripper;
    // The max keeps a negative fileSize from becoming a huge size_t; it hashes zero bytes instead.
    const Sha256Digest digest =
        sha256({ripper.bytes.get(), static_cast<size_t>(std::max(ripper.fileSize, 0))});
    // Taken from the path of the issue that was opened, not from the argument. It must be read
    // here as epubTarget needs it for the default name.
    const std::string sourceName = fs::path(opened->path).filename().string();
    // Hands the archive over: from here on it is reached through magazine.archive, and
    // opened->archive must not be used again.
    Magazine magazine(std::move(opened->archive));
    if (!isIssueOrFail(*magazine.archive, options.issue, context)) return;

    const EpubEditionOptions editionOptions{.issue = options.issue,
                                            .sourceName = sourceName,
                                            .codepage = options.codepage,
                                            .lang = options.lang,
                                            .modified = *modified,
                                            .noSizeLimit = options.noSizeLimit};
    EpubEdition edition(editionOptions, magazine, digest, context.err);
    const Result<std::vector<uint8_t>> epub = edition.build();
    if (!epub) {
        context.fail(epub.error());
        return;
    }
    const fs::path target = epubTarget(options.output, sourceName);
    // The error names the resolved target rather than the -o argument, which may be empty or just
    // a folder.
    if (const Status s = writeFile(target, *epub); !s) {
        context.fail(target.string() + ": " + s.error());
    }
}

}  // namespace

void setUpExportEpubCommand(CommandOptions& command, CommandContext& context) {
    // Shared, because the options must outlive this function: CLI11 holds references to the fields
    // until the line is parsed, and the callback below keeps the pointer alive.
    auto options = std::make_shared<EpubOptions>();
    command.footer(
        _("Writes one EPUB 3 file for reading apps on phones and e-readers: the title\n"
          "picture as its cover, a table of contents that follows the issue's contents\n"
          "(its lines without an item heading the items after them), each article as\n"
          "text in the issue's font with its lines as the issue set them, and each GIF\n"
          "picture as a PNG in the reader's colours. Its identifier is made of the issue\n"
          "file's SHA-256, its time is SOURCE_DATE_EPOCH or 2000-01-01T00:00:00Z: the same\n"
          "issue makes the same bytes. No scripts, nothing from elsewhere. Stops with an\n"
          "error before the file would take more than 16 times the issue's size\n"
          "(--no-size-limit)."));
    command.argument("ISSUE", options->issue, _(kIssueArgumentHelp));
    command.option("-o,--output", options->output,
                   _("The EPUB file to write, replaced when it exists; a folder, or none, takes "
                     "the issue file's name with .epub (zp12.exe: zp12.epub)"));
    addCodepageOption(command, options->codepage);
    command.option("--lang", options->lang,
                   _("The book's language tag (e.g. hu); by default hu where the articles or "
                     "contents hold \u0151, \u0171, \u0150 or \u0170, else en"));
    command.flag("--no-size-limit", options->noSizeLimit,
                 _("Write the file even when it would take more than 16 times the issue's size "
                   "(many items on the same bytes)"));
    // The context is captured by reference, so it has to outlive the parse that runs this
    // callback.
    command.onRun([options, &context] { runExportEpub(*options, context); });
}
