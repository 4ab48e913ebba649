// zptool grep: searches the articles' text as `export text` gives it, so that
// markup never splits a word, with grep's output and exit codes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/slot_map.h"
#include "tools/article_text.h"
#include "tools/command.h"
#include "tools/issue_text.h"

namespace {

struct GrepOptions {
    std::string pattern;
    std::vector<std::string> issues;
    bool ignoreCase = false;
    bool fixed = false;
    bool filesWithMatches = false;
    bool count = false;
    std::string codepage = "cp437";
};

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// One compiled pattern, matched against one line at a time.
class Matcher {
  public:
    // Builds the matcher or returns PCRE2's message with the offset where compiling stopped,
    // counted in bytes because code units are 8 bits wide. With PCRE2_LITERAL a pattern such as
    // a.b matches that dot alone, and it still combines with PCRE2_CASELESS.
    static Result<Matcher> compile(const GrepOptions& options) {
        uint32_t flags = PCRE2_UTF;
        if (options.ignoreCase) flags |= PCRE2_CASELESS;
        if (options.fixed) flags |= PCRE2_LITERAL;
        int error = 0;
        PCRE2_SIZE offset = 0;
        Matcher matcher;
        matcher.code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(options.pattern.data()),
                                          options.pattern.size(), flags, &error, &offset, nullptr));
        if (!matcher.code_) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            return Error{"bad pattern at offset " + std::to_string(offset) + ": " +
                         reinterpret_cast<const char*>(message)};
        }
        // Without JIT (a platform lacking it) the interpreter gives the same matches.
        (void)pcre2_jit_compile(matcher.code_.get(), PCRE2_JIT_COMPLETE);
        // Sized from the compiled pattern, so it must come after the compile step; matches then
        // reuses this one block for every line.
        matcher.data_.reset(pcre2_match_data_create_from_pattern(matcher.code_.get(), nullptr));
        return matcher;
    }

    // The search is unanchored, so a hit anywhere in the line counts. The line must be valid
    // UTF-8, since the check is switched off. Though const, each call overwrites the shared match
    // block, so one Matcher must not serve two threads at once.
    bool matches(std::string_view line) const {
        // The text is our own UTF-8: no need for PCRE2 to check it again.
        return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                           PCRE2_NO_UTF_CHECK, data_.get(), nullptr) >= 0;
    }

  private:
    // Sole ownership makes a Matcher movable but not copyable, which is how compile hands it over
    // in a Result.
    std::unique_ptr<pcre2_code, CodeDeleter> code_;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data_;
};

// Matching lines of one issue, printed as they are found; their count.
int64_t grepIssue(const GrepOptions& options, const std::string& issue, Magazine& magazine,
                  const Matcher& matcher, std::ostream& out) {
    const CodePageTable& codePage = codePageNamed(options.codepage);
    int64_t matched = 0;
    std::string line;
    for (const int32_t item : contentsItems(magazine)) {
        if (slot_map::isPictureItem(item)) continue;
        const ArticleText article = articleText(magazine, item, codePage);
        for (size_t n = 0; n < article.lines.size(); ++n) {
            // One buffer serves all lines. Only the cells' characters go into it, so the pattern
            // sees plain text and the printed line is exactly what was matched.
            line.clear();
            for (const TextCell& cell : article.lines[n].cells) appendUtf8(line, cell.c);
            if (!matcher.matches(line)) continue;
            ++matched;
            // One match settles this mode, so the rest of the issue is not read and the returned
            // count is 1. Being tested before the count option, it wins when both are given.
            if (options.filesWithMatches) {
                out << issue << '\n';
                return matched;
            }
            if (!options.count) out << issue << ':' << item << ':' << n + 1 << ": " << line << '\n';
        }
    }
    return matched;
}

void runGrep(const GrepOptions& options, CommandContext& context) {
    Result<Matcher> matcher = Matcher::compile(options);
    // Compiling comes first, so a bad pattern ends the command with code 2 before an issue is
    // opened.
    if (!matcher) {
        context.fail(matcher.error(), 2);
        return;
    }
    bool anyMatch = false;
    bool anyError = false;
    for (const std::string& issue : options.issues) {
        Result<std::unique_ptr<Magazine>> magazine = openMagazine(issue);
        // An issue that cannot be opened is reported and skipped; the remaining ones are still
        // searched.
        if (!magazine) {
            context.err << "zptool: " << issue << ": " << magazine.error() << '\n';
            anyError = true;
            continue;
        }
        const int64_t matched = grepIssue(options, issue, **magazine, *matcher, context.out);
        // Printed here, once the whole issue is counted, and also for a count of 0.
        if (options.count && !options.filesWithMatches) {
            context.out << issue << ':' << matched << '\n';
        }
        anyMatch = anyMatch || matched > 0;
    }
    // With one issue matching and another failing to open, the code below is 2; with no failure it
    // is 0 if at least one issue matched, else 1.
    context.out.flush();
    // grep's convention: an error outweighs matches found elsewhere.
    context.exitCode = anyError ? 2 : anyMatch ? 0 : 1;
}

}  // namespace

void setUpGrepCommand(CLI::App& command, CommandContext& context) {
    // The options are bound by reference and read after this function has returned. The callback's
    // copy of the shared pointer keeps them alive until then; context is held by reference and
    // must outlive the command.
    auto options = std::make_shared<GrepOptions>();
    command.footer(
        "Prints ISSUE:ITEM:LINE: text for every matching line of every article the contents\n"
        "name, LINE counted from 1 as in 'zptool cat ISSUE ITEM'. PATTERN is a Perl-compatible\n"
        "regular expression (PCRE2), which reads extended regular expressions alike.\n"
        "Exit code 0 when a line matched, 1 when none did, 2 on an error (also when other\n"
        "issues matched; their lines are printed first).");
    command.add_option("PATTERN", options->pattern, "What to look for")->required();
    // A vector option takes the remaining positional arguments: in "grep word a.exe b.exe" the
    // pattern is word and both files land here.
    command.add_option("ISSUE", options->issues, "Issue files (zp*.exe)")->required();
    command.add_flag("-i,--ignore-case", options->ignoreCase, "Ignore case distinctions");
    command.add_flag("-F,--fixed-strings", options->fixed, "PATTERN is a plain string");
    command.add_flag("-l,--files-with-matches", options->filesWithMatches,
                     "Print only the names of issues with a match");
    command.add_flag("-c,--count", options->count,
                     "Print only ISSUE:COUNT, the number of matching lines per issue");
    command.add_option("--codepage", options->codepage, "Code page of the issue's texts")
        ->check(CLI::IsMember({"cp437", "cp852"}))
        ->capture_default_str();
    // Runs once parsing has succeeded, so runGrep finds the required arguments filled in and the
    // code page already checked against the list.
    command.callback([options, &context] { runGrep(*options, context); });
}
