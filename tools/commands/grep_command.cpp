// zptool grep: searches the articles' text as `export text` gives it, so that
// markup never splits a word, with grep's output and exit codes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/slot_map.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/text/article_text.h"
#include "tools/text/issue_text.h"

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
    static Result<Matcher> compile(const GrepOptions& options) {
        uint32_t flags = PCRE2_UTF;
        if (options.ignoreCase) flags |= PCRE2_CASELESS;
        // Multi-line: ^ and $ hold at every line of an article searched whole
        // (a literal has neither, and PCRE2 takes no such option with it).
        flags |= options.fixed ? PCRE2_LITERAL : PCRE2_MULTILINE;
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
        matcher.data_.reset(pcre2_match_data_create_from_pattern(matcher.code_.get(), nullptr));
        return matcher;
    }

    // Where the first match at or after `from` starts in `text`, or npos.
    size_t find(std::string_view text, size_t from) const {
        // The text is our own UTF-8: no need for PCRE2 to check it again.
        const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()),
                                       text.size(), from, PCRE2_NO_UTF_CHECK, data_.get(), nullptr);
        if (result < 0) return std::string_view::npos;
        return pcre2_get_ovector_pointer(data_.get())[0];
    }

    bool matches(std::string_view line) const { return find(line, 0) != std::string_view::npos; }

  private:
    std::unique_ptr<pcre2_code, CodeDeleter> code_;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data_;
};

// LFs in `text`. Counted in byte-wide sums of at most 255 bytes, which the
// compiler turns into byte vectors: std::count summed in 64-bit lanes and took
// a tenth of grep's time.
int64_t countBreaks(std::string_view text) {
    int64_t total = 0;
    while (!text.empty()) {
        const size_t chunk = std::min<size_t>(text.size(), 255);
        uint8_t sum = 0;
        for (size_t i = 0; i < chunk; ++i) sum = static_cast<uint8_t>(sum + (text[i] == '\n'));
        total += sum;
        text.remove_prefix(chunk);
    }
    return total;
}

// Matching lines of one issue, printed as they are found; their count. Each
// article is searched whole, which is much faster than line by line; a line
// where a match starts is then matched alone, so that a match across a line
// break (through \s, say) counts for no line, as in grep.
int64_t grepIssue(const GrepOptions& options, const std::string& issue, Magazine& magazine,
                  const Matcher& matcher, ArticleTextWriter& writer, std::ostream& out) {
    int64_t matched = 0;
    std::string text;
    for (const int32_t item : contentsItems(magazine)) {
        if (slot_map::isPictureItem(item)) continue;
        text.clear();
        writer.append(text, magazine, item);
        const std::string_view all(text);
        int64_t lineNumber = 1;  // of the line starting at `counted`
        size_t counted = 0;
        for (size_t from = 0; from < all.size();) {
            const size_t at = matcher.find(all, from);
            if (at == std::string_view::npos) break;
            const size_t start = at == 0 ? 0 : all.rfind('\n', at - 1) + 1;  // npos + 1 is 0
            const size_t end = all.find('\n', at);  // every line ends with LF
            lineNumber += countBreaks(all.substr(counted, start - counted));
            counted = start;
            from = end + 1;
            const std::string_view line = all.substr(start, end - start);
            if (!matcher.matches(line)) continue;
            ++matched;
            if (options.filesWithMatches) {
                out << issue << '\n';
                return matched;
            }
            if (!options.count) {
                out << issue << ':' << item << ':' << lineNumber << ": " << line << '\n';
            }
        }
    }
    return matched;
}

void runGrep(const GrepOptions& options, CommandContext& context) {
    Result<Matcher> matcher = Matcher::compile(options);
    if (!matcher) {
        context.fail(matcher.error(), 2);
        return;
    }
    ArticleTextWriter writer(codePageNamed(options.codepage));
    bool anyMatch = false;
    bool anyError = false;
    for (const std::string& issue : options.issues) {
        Result<std::unique_ptr<Magazine>> magazine = openMagazine(issue);
        if (!magazine) {
            context.err << "zptool: " << issue << ": " << magazine.error() << '\n';
            anyError = true;
            continue;
        }
        const int64_t matched =
            grepIssue(options, issue, **magazine, *matcher, writer, context.out);
        if (options.count && !options.filesWithMatches) {
            context.out << issue << ':' << matched << '\n';
        }
        anyMatch = anyMatch || matched > 0;
    }
    context.out.flush();
    // grep's convention: an error outweighs matches found elsewhere.
    context.exitCode = anyError ? 2 : anyMatch ? 0 : 1;
}

}  // namespace

void setUpGrepCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<GrepOptions>();
    command.footer(
        "Prints ISSUE:ITEM:LINE: text for every matching line of every article the contents\n"
        "name, LINE counted from 1 as in 'zptool cat ISSUE ITEM'. PATTERN is a Perl-compatible\n"
        "regular expression (PCRE2), which reads extended regular expressions alike.\n"
        "Exit code 0 when a line matched, 1 when none did, 2 on an error (also when other\n"
        "issues matched; their lines are printed first).");
    command.argument("PATTERN", options->pattern, "What to look for");
    command.arguments("ISSUE", options->issues, "Issue files (zp*.exe)");
    command.flag("-i,--ignore-case", options->ignoreCase, "Ignore case distinctions");
    command.flag("-F,--fixed-strings", options->fixed, "PATTERN is a plain string");
    command.flag("-l,--files-with-matches", options->filesWithMatches,
                 "Print only the names of issues with a match");
    command.flag("-c,--count", options->count,
                 "Print only ISSUE:COUNT, the number of matching lines per issue");
    command.choice("--codepage", options->codepage, "Code page of the issue's texts",
                   {"cp437", "cp852"});
    command.onRun([options, &context] { runGrep(*options, context); });
}
