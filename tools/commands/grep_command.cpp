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
};

// What -r searches for a folder: the issues the shelf would show for it and for
// each folder below it (links to folders are not followed, so the walk stays
// inside), folders and files each in natural name order.
std::vector<std::string> issuesUnder(const std::string& folder, DiskHost& host) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders = {folder};
    std::error_code error;
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            folders.push_back(it->path().string());
        }
    }
    std::sort(folders.begin() + 1, folders.end(), naturalLess);
    std::vector<std::string> paths;
    for (const std::string& each : folders) {
        std::vector<ShelfCandidate> found = gatherShelfCandidates(host, {&each, 1});
        std::sort(found.begin(), found.end(), [](const ShelfCandidate& a, const ShelfCandidate& b) {
            return naturalLess(a.path, b.path);
        });
        for (ShelfCandidate& candidate : found) paths.push_back(std::move(candidate.path));
    }
    return paths;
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
    std::vector<std::pair<std::string, bool>> issues;  // path, and whether it was named
    DiskHost& host = context.host;
    for (const std::string& issue : options.issues) {
        std::error_code error;
        if (options.recursive && std::filesystem::is_directory(issue, error)) {
            for (std::string& found : issuesUnder(issue, host)) issues.emplace_back(found, false);
        } else {
            issues.emplace_back(issue, true);
        }
    }
    for (const auto& [issue, named] : issues) {
        Result<OpenIssue> opened = openIssue(host, issue);
        if (!opened) {
            context.err << "zptool: " << issue << ": " << opened.error() << '\n';
            anyError = true;
            continue;
        }
        // The same verdict as info's: a file that is no issue is an error, not "no match".
        if (const std::optional<std::string> why =
                IssueVerdict::of(*opened->archive, kNeedToReport).reason()) {
            if (!named) continue;
            context.err << "zptool: " << issue << ": not an issue file: " << *why << '\n';
            anyError = true;
            continue;
        }
        Magazine magazine(std::move(opened->archive));
        search.useCodePage(codePageFor(options.codepage, *magazine.archive));
        const GrepTally tally = search.searchIssue(issue, magazine, context.out);
        if (output.count && !output.filesWithMatches) {
            search.printCount(issue, tally.selected, context.out);
        }
        for (const std::string& error : tally.errors) context.err << "zptool: " << error << '\n';
        anySelected = anySelected || tally.selected > 0;
        anyError = anyError || !tally.errors.empty();
    }
    context.out.flush();
    // grep's convention: an error outweighs matches found elsewhere.
    context.exitCode = anyError ? 2 : anySelected ? 0 : 1;
}

}  // namespace

void setUpGrepCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<GrepOptions>();
    command.footer(
        "Prints ISSUE:ITEM:LINE: text for every matching line of every article the contents\n"
        "name, LINE counted from 1 as in 'zptool cat ISSUE ITEM'; context lines print\n"
        "ISSUE:ITEM:LINE- text, and '--' parts groups of lines that do not follow each other.\n"
        "PATTERN is a Perl-compatible regular expression (PCRE2), which reads extended\n"
        "regular expressions alike. A line is matched alone: nothing past its end (the next\n"
        "line, its LF) takes part in a match. A match may take " +
        std::to_string(kMatchLimit) + " steps and a depth of\n" + std::to_string(kDepthLimit) +
        " backtracking points; a line that needs more is an error naming its article.\n"
        "With -o, context options are ignored. The colours are GNU grep's defaults.\n"
        "Exit code 0 when a line was selected, 1 when none was, 2 on an error (also when\n"
        "other issues matched; their lines are printed first): an unreadable file, a file\n"
        "that is no issue, a bad pattern, a line over the limits.");
    command.argument("PATTERN", options->pattern, "What to look for");
    command.arguments(
        "ISSUE", options->issues,
        "Issue files (zp*.exe); also through archives, as ISSUE is for the other commands; "
        "with -r, folders too");
    command.flag("-r,--recursive", options->recursive,
                 "Search the issues in each folder ISSUE and in the folders below it: the "
                 "zp*.exe files and the zp*.exe members of archives, as the shelf finds them; "
                 "files there that are no issue are passed over");
    command.flag("-i,--ignore-case", options->patternOptions.ignoreCase,
                 "Ignore case distinctions");
    command.flag("-F,--fixed-strings", options->patternOptions.fixed, "PATTERN is a plain string");
    command.flag("-w,--word-regexp", options->patternOptions.wholeWords,
                 "Match whole words only: no letter, digit or _ just before or after a match");
    command.flag("-v,--invert-match", options->output.invert, "Select the lines that do not match");
    command.flag("-o,--only-matching", options->output.onlyMatching,
                 "Print each non-empty match on a line of its own, not the whole line");
    command.flag("-l,--files-with-matches", options->output.filesWithMatches,
                 "Print only the names of issues with a selected line");
    command.flag("-c,--count", options->output.count,
                 "Print only ISSUE:COUNT, the number of selected lines per issue");
    command.count("-A,--after-context", options->after, "Print NUM lines after each selected line");
    command.count("-B,--before-context", options->before,
                  "Print NUM lines before each selected line");
    command.count("-C,--context", options->context,
                  "Print NUM lines before and after (-A and -B override it)");
    command.optionalChoice("--color,--colour", options->colour,
                           "--color=WHEN: colour matches, names, numbers and separators, "
                           "never (the default), always, or auto: when stdout is a terminal; "
                           "--color alone is auto",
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
