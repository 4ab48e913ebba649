// zptool export text and zptool cat: the articles as UTF-8 text, markup
// removed, TABs expanded where the reader's pen goes, LF line ends.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/support/file_io.h"
#include "tools/text/issue_text.h"

namespace fs = std::filesystem;

namespace {

// The list of the articles written, beside them.
constexpr char kIndexFile[] = "index.txt";

// Both commands share these fields, and the parser fills them in before the run callback reads
// them. The text export leaves items empty, and cat leaves folder and force at their defaults
// because runCat reads neither.
struct TextOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "auto";
    std::vector<int32_t> items;  // cat's; none: list them
    bool force = false;
};

void runExportText(const TextOptions& options, CommandContext& context) {
    const std::unique_ptr<Magazine> magazine = openMagazineOrFail(options.issue, context);
    // The null test has to come first, since the second operand dereferences the magazine to reach
    // its archive.
    if (!magazine || !isIssueOrFail(*magazine->archive, options.issue, context)) return;
    // Prepared before any article is converted, so a refused folder ends the command before an
    // article is written.
    std::optional<OutputFolder> output = prepareOutputFolderOrFail(
        options.folder, options.force, "export text", {options.issue}, context);
    if (!output) return;
    const CodePageTable codePage = codePageFor(options.codepage, *magazine->archive);
    // Item, title and file of every article, tab separated, in contents order.
    std::string index;
    for (const int32_t item : contentsItems(*magazine)) {
        // Pictures are passed over before a name is made, so they get neither a file nor an index
        // line, and the item numbers in the index can have gaps.
        if (slot_map::isPictureItem(item)) continue;
        const std::string name = itemFileStem(item) + ".txt";
        // Files go below output->path(), while error messages name the folder the user typed. The
        // first failed write returns, so commitOrFail is never reached with a partial set.
        const Status written =
            writeTextFile(output->path() / name, plainText(articleText(*magazine, item, codePage)));
        if (!written) {
            context.fail((fs::path(options.folder) / name).string() + ": " + written.error());
            return;
        }
        // Appended only after the article's file was written, so each line names a file that
        // exists.
        index +=
            std::to_string(item) + '\t' + itemTitle(*magazine, item, codePage) + '\t' + name + '\n';
    }
    // Written after the loop, when every line is known. An issue with no articles still gets an
    // index, an empty one.
    if (const Status written = writeTextFile(output->path() / kIndexFile, index); !written) {
        context.fail((fs::path(options.folder) / kIndexFile).string() + ": " + written.error());
        return;
    }
    commitOrFail(*output, options.folder, context);
}

void runCat(const TextOptions& options, CommandContext& context) {
    const std::unique_ptr<Magazine> magazine = openMagazineOrFail(options.issue, context);
    if (!magazine) return;
    const CodePageTable codePage = codePageFor(options.codepage, *magazine->archive);
    const std::vector<int32_t> items = contentsItems(*magazine);
    // Without items the contents are listed and nothing is converted. Pictures are listed too,
    // since a title is all that is needed here.
    if (options.items.empty()) {
        for (const int32_t item : items) {
            context.out << item << '\t' << itemTitle(*magazine, item, codePage) << '\n';
        }
        return;
    }
    // As cat(1) does: each item that can be printed is, in turn; one that cannot
    // is an error line, and the exit code 1 at the end.
    for (const int32_t item : options.items) {
        // Checking the contents first means that the later branches see only numbers the contents
        // name. Repeats are kept: asking for 5 99 5, where 99 is not in the contents, prints
        // article 5, reports 99 and prints article 5 again.
        if (std::find(items.begin(), items.end(), item) == items.end()) {
            context.fail(options.issue + ": the contents name no item " + std::to_string(item));
        } else if (slot_map::isPictureItem(item)) {
            context.fail(options.issue + ": item " + std::to_string(item) +
                         " is a picture, not an article");
        } else {
            // No heading or separator is added between articles.
            context.out << plainText(articleText(*magazine, item, codePage));
        }
    }
}

}  // namespace

void setUpExportTextCommand(CommandOptions& command, CommandContext& context) {
    // The parser keeps referring to these fields after this function returns, so they live on the
    // heap, and the callback's copy of the pointer keeps them alive until the command runs. The
    // context is captured by reference and must outlive the parser.
    auto options = std::make_shared<TextOptions>();
    command.footer(
        _("Writes NNN-article.txt for every article the contents name: UTF-8, LF line ends,\n"
          "markup removed, TABs expanded to the columns where the reader draws, every stored\n"
          "line whole. A lone CR or LF inside a stored line starts a new line.\n"
          "index.txt lists them in contents order, one line each: item number, title and\n"
          "file name, separated by TABs."));
    command.argument("ISSUE", options->issue, _(kIssueArgumentHelp));
    command.required("-o,--output", options->folder,
                     _("The folder to write (created if missing; must be empty)"));
    command.flag("--force", options->force, _(kForceFolderHelp));
    addCodepageOption(command, options->codepage);
    command.onRun([options, &context] { runExportText(*options, context); });
}

void setUpCatCommand(CommandOptions& command, CommandContext& context) {
    // Held by the callback, for the same lifetime reason as in the export command.
    auto options = std::make_shared<TextOptions>();
    command.footer(
        _("Prints the articles one after another, in the order given. An ITEM that the\n"
          "contents do not name, or a picture, is an error line on stderr and makes the exit\n"
          "code 1; the other articles are still printed. Without ITEM, lists the contents'\n"
          "items: one line each, the item number, a TAB and its title as the article's top\n"
          "line shows it."));
    command.argument("ISSUE", options->issue, _(kIssueArgumentHelp));
    // Leaving this list empty is what makes runCat list the contents.
    command.optionalArguments("ITEM", options->items,
                              _("The articles' item numbers in the contents"));
    addCodepageOption(command, options->codepage);
    command.onRun([options, &context] { runCat(*options, context); });
}
