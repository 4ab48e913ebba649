// zptool grep: the command line, the issues opened and the exit code;
// GrepSearch picks and prints the lines.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/shelf_candidates.h"
#include "common/message_format.h"
#include "common/printable_name.h"
#include "magazine/issue_order.h"
#include "magazine/issue_verdict.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/issue_file.h"
#include "tools/support/disk_host.h"
#include "tools/text/grep_search.h"
#include "tools/text/issue_text.h"

namespace {

struct GrepOptions {
    std::string pattern;
    std::vector<std::string> issues;
    PatternOptions patternOptions;
    GrepOutput output;
    int32_t after = -1;  // -1 when not given: -C's number then
    int32_t before = -1;
    int32_t context = 0;
    std::string colour = "never";
    std::string codepage = "auto";
    bool recursive = false;
    bool noMessages = false;
};

// One thing grep searches, in order: an issue, or with -r a folder it could
// not read, named where its issues would have been.
struct GrepTarget {
    std::string path;
    bool named = false;      // given on the command line
    std::string unreadable;  // why the folder could not be read
};

// What -r searches for a folder: the issues the shelf would show for it and for
// each folder below it (links to folders are not followed, so the walk stays
// inside), folders and files each in natural name order. A folder that cannot
// be read is a target of its own, as grep names each.
void addIssuesUnder(const std::string& folder, DiskHost& host, std::vector<GrepTarget>& targets) {
    namespace fs = std::filesystem;
    std::vector<GrepTarget> folders;
    std::vector<std::string> toList = {folder};
    while (!toList.empty()) {
        std::string path = std::move(toList.back());
        toList.pop_back();
        std::error_code error;
        for (fs::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code typeError;
            if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
                toList.push_back(it->path().string());
            }
        }
        folders.push_back({std::move(path), false, error ? error.message() : std::string()});
    }
    std::sort(folders.begin() + 1, folders.end(),
              [](const GrepTarget& a, const GrepTarget& b) { return naturalLess(a.path, b.path); });
    for (GrepTarget& each : folders) {
        if (!each.unreadable.empty()) {
            targets.push_back(std::move(each));
            continue;
        }
        std::vector<ShelfCandidate> found = gatherShelfCandidates(host, {&each.path, 1});
        std::sort(found.begin(), found.end(), [](const ShelfCandidate& a, const ShelfCandidate& b) {
            return naturalLess(a.path, b.path);
        });
        for (ShelfCandidate& candidate : found)
            targets.push_back({std::move(candidate.path), false, {}});
    }
}

void runGrep(GrepOptions& options, CommandContext& context) {
    Result<TextPattern> compiled = TextPattern::compile(options.pattern, options.patternOptions);
    if (!compiled) {
        context.fail(compiled.error(), 2);
        return;
    }
    GrepOutput output = options.output;
    output.after = options.after >= 0 ? options.after : options.context;
    output.before = options.before >= 0 ? options.before : options.context;
    output.colour =
        options.colour == "always" || (options.colour == "auto" && context.outIsTerminal);
    // Each issue's own code page is set before it is searched.
    GrepSearch search(options.pattern, std::move(*compiled), output,
                      codePageNamed(options.codepage));
    bool anySelected = false;
    bool anyError = false;
    // With -r, a folder stands for the issues in and below it; a file found
    // there that is no issue is passed over, as the shelf leaves it off.
    std::vector<GrepTarget> targets;
    DiskHost& host = context.host;
    for (const std::string& issue : options.issues) {
        std::error_code error;
        if (options.recursive && std::filesystem::is_directory(issue, error)) {
            addIssuesUnder(issue, host, targets);
        } else {
            targets.push_back({issue, true, {}});
        }
    }
    // -s leaves out what grep -s does: the files and folders that cannot be read.
    const auto cannotRead = [&](const std::string& path, const std::string& why) {
        if (!options.noMessages) context.error(path + ": " + why);
        anyError = true;
    };
    for (const GrepTarget& target : targets) {
        const std::string& issue = target.path;
        if (!target.unreadable.empty()) {
            cannotRead(issue, target.unreadable);
            continue;
        }
        Result<OpenIssue> opened = openIssue(host, issue);
        if (!opened) {
            cannotRead(issue, opened.error());
            continue;
        }
        // The same verdict as info's: a file that is no issue is an error, not "no match".
        if (const std::optional<std::string> why =
                IssueVerdict::of(*opened->archive, kNeedToReport).reason()) {
            if (!target.named) continue;
            context.error(issue + ": not an issue file: " + *why);
            anyError = true;
            continue;
        }
        Magazine magazine(std::move(opened->archive));
        search.useCodePage(codePageFor(options.codepage, *magazine.archive));
        // The name as the output shows it: a name from outside may hold control bytes.
        const std::string shown = printableName(issue);
        const GrepTally tally = search.searchIssue(shown, magazine, context.out);
        if (output.count && !output.filesWithMatches && !output.quiet) {
            search.printCount(shown, tally.selected, context.out);
        }
        for (const std::string& error : tally.errors) context.error(error);
        anySelected = anySelected || tally.selected > 0;
        anyError = anyError || !tally.errors.empty();
        // grep -q: a selected line is the answer, whatever came before or would come after.
        if (output.quiet && anySelected) {
            context.exitCode = 0;
            return;
        }
    }
    context.out.flush();
    // grep's convention: an error outweighs matches found elsewhere.
    context.exitCode = anyError ? 2 : anySelected ? 0 : 1;
}

}  // namespace

void setUpGrepCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<GrepOptions>();
    command.footer(formatMessage(
        _("Prints ISSUE:ITEM:LINE: text for every matching line of every article the contents\n"
          "name, LINE counted from 1 as in 'zptool cat ISSUE ITEM'; context lines print\n"
          "ISSUE:ITEM:LINE- text, and '--' parts groups of lines that do not follow each other.\n"
          "PATTERN is a Perl-compatible regular expression (PCRE2), which reads extended\n"
          "regular expressions alike. A line is matched alone: nothing past its end (the next\n"
          "line, its LF) takes part in a match. A match may take {0} steps and a depth of\n"
          "{1} backtracking points; a line that needs more is an error naming its article.\n"
          "With -o, context options are ignored. The colours are GNU grep's defaults.\n"
          "Exit code 0 when a line was selected, 1 when none was, 2 on an error (also when\n"
          "other issues matched; their lines are printed first): a file or folder that cannot\n"
          "be read, a file that is no issue, a bad pattern, a line over the limits. With -q,\n"
          "0 as soon as a line is selected, even after an error."),
        kMatchLimit, kDepthLimit));
    command.argument("PATTERN", options->pattern, _("What to look for"));
    command.arguments(
        "ISSUE", options->issues,
        _("Issue files (zp*.exe); also through archives, as ISSUE is for the other commands; "
          "with -r, folders too"));
    command.flag("-r,--recursive", options->recursive,
                 _("Search the issues in each folder ISSUE and in the folders below it: the "
                   "zp*.exe files and the zp*.exe members of archives, as the shelf finds them; "
                   "files there that are no issue are passed over, folders that cannot be read "
                   "are named"));
    command.flag("-i,--ignore-case", options->patternOptions.ignoreCase,
                 _("Ignore case distinctions"));
    command.flag("-F,--fixed-strings", options->patternOptions.fixed,
                 _("PATTERN is a plain string"));
    command.flag("-w,--word-regexp", options->patternOptions.wholeWords,
                 _("Match whole words only: no letter, digit or _ just before or after a match"));
    command.flag("-v,--invert-match", options->output.invert,
                 _("Select the lines that do not match"));
    command.flag("-o,--only-matching", options->output.onlyMatching,
                 _("Print each non-empty match on a line of its own, not the whole line"));
    command.flag("-l,--files-with-matches", options->output.filesWithMatches,
                 _("Print only the names of issues with a selected line"));
    command.flag("-c,--count", options->output.count,
                 _("Print only ISSUE:COUNT, the number of selected lines per issue"));
    command.flag("-q,--quiet,--silent", options->output.quiet,
                 _("Print nothing on stdout; stop at the first selected line"));
    command.flag("-s,--no-messages", options->noMessages,
                 _("No messages about files and folders that cannot be read (the exit code "
                   "stays)"));
    command.count("-A,--after-context", options->after,
                  _("Print NUM lines after each selected line"));
    command.count("-B,--before-context", options->before,
                  _("Print NUM lines before each selected line"));
    command.count("-C,--context", options->context,
                  _("Print NUM lines before and after (-A and -B override it)"));
    command.optionalChoice("--color,--colour", options->colour,
                           _("--color=WHEN: colour matches, names, numbers and separators, "
                             "never (the default), always, or auto: when stdout is a terminal; "
                             "--color alone is auto"),
                           {{"never", "never"},
                            {"no", "never"},
                            {"none", "never"},
                            {"always", "always"},
                            {"yes", "always"},
                            {"force", "always"},
                            {"auto", "auto"},
                            {"tty", "auto"},
                            {"if-tty", "auto"}},
                           "auto");
    addCodepageOption(command, options->codepage);
    command.onRun([options, &context] { runGrep(*options, context); });
}
