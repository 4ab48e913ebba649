// zptool export html: a static edition of an issue that a browser opens from
// file:// or any web server, without scripts or anything from elsewhere.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "magazine/magazine.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/site/html_edition.h"
#include "tools/text/issue_text.h"

namespace {

// The parser writes into these fields through the references that setUpExportHtmlCommand
// registers, so they hold their final values by the time runExportHtml starts.
struct HtmlOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "auto";
    // Empty when --lang is not given; the choice of the tag is then left to the edition.
    std::string lang;
    bool force = false;
    bool noSizeLimit = false;
};

// The issue is opened and judged before the output folder is prepared, so a bad issue ends the
// command before that step. The bare returns add no message of their own: they leave that to the
// OrFail helpers.
void runExportHtml(const HtmlOptions& options, CommandContext& context) {
    const std::unique_ptr<Magazine> magazine = openMagazineOrFail(options.issue, context);
    if (!magazine || !isIssueOrFail(*magazine->archive, options.issue, context)) return;
    std::optional<OutputFolder> output = prepareOutputFolderOrFail(
        options.folder, options.force, "export html", {options.issue}, context);
    if (!output) return;
    // The edition writes to output->path(), not to the folder as the user typed it; options.folder
    // comes in again at the commit.
    const HtmlEditionOptions written{.issue = options.issue,
                                     .folder = output->path(),
                                     .codepage = options.codepage,
                                     .lang = options.lang,
                                     .noSizeLimit = options.noSizeLimit};
    HtmlEdition edition(written, *magazine, context.err);
    // The edition was given just output->path(), so its error goes through output->shown before
    // the user sees it. Returning here skips the commit.
    if (const Status s = edition.write(); !s) {
        context.fail(output->shown(s.error()));
        return;
    }
    // Reached once the edition is written in full. Nothing follows, so the result needs no check
    // here.
    commitOrFail(*output, options.folder, context);
}

}  // namespace

void setUpExportHtmlCommand(CommandOptions& command, CommandContext& context) {
    // Shared because this function returns before the command runs: the callback's copy of the
    // pointer keeps alive the fields the parser refers to.
    auto options = std::make_shared<HtmlOptions>();
    command.footer(
        _("Writes index.html (the title picture, the title and the contents pages as the\n"
          "reader lays them out, each item a link), NNN-article.html for every article\n"
          "(its text in the issue's colours, the reader's page breaks marked),\n"
          "NNN-picture.html with NNN-picture.png for every GIF item, and font.ttf, the\n"
          "issue's font as a web font that the pages draw their text with (16 pixels a\n"
          "line: at 100% zoom, the reader's glyphs). No scripts, no external resources,\n"
          "relative links only. Stops with an error before the files would take more\n"
          "than 16 times the issue's size (--no-size-limit)."));
    command.argument("ISSUE", options->issue, _(kIssueArgumentHelp));
    command.required("-o,--output", options->folder,
                     _("The folder to write (created if missing; must be empty)"));
    command.flag("--force", options->force, _(kForceFolderHelp));
    addCodepageOption(command, options->codepage);
    command.option("--lang", options->lang,
                   _("The pages' language tag (e.g. hu); by default hu where the articles or "
                     "contents hold \u0151, \u0171, \u0150 or \u0170, else en"));
    command.flag("--no-size-limit", options->noSizeLimit,
                 _("Write the files even when they would take more than 16 times the "
                   "issue's size (many items on the same bytes)"));
    command.onRun([options, &context] { runExportHtml(*options, context); });
}
