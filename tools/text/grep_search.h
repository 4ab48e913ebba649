#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "tools/text/text_pattern.h"

// What zptool grep prints and how it picks lines; the pattern's own options
// are PatternOptions.
struct GrepOutput {
    bool invert = false;            // select the lines that do not match
    bool onlyMatching = false;      // print each match, not its line
    bool filesWithMatches = false;  // print the issue's name at its first selected line
    bool count = false;             // print nothing per line (the caller prints the count)
    bool quiet = false;             // print nothing; an issue is done at its first selected line
    int32_t after = 0;              // context lines after each selected line
    int32_t before = 0;             // and before it
    bool colour = false;            // GNU grep's default SGR colours
};

// What searching one issue gave: its selected lines, and the articles whose
// search failed (the pattern's limits), each as "grep: PATTERN: WHY in ISSUE:ITEM".
struct GrepTally {
    int64_t selected = 0;
    std::vector<std::string> errors;
};

// grep over the articles' text as `export text` gives it, so that markup never
// splits a word: prints ISSUE:ITEM:LINE: text for every selected line. Each
// article is searched whole, which is much faster than line by line, and a
// line where a match starts is then matched alone, so that a match across a
// line break (through \s, say) counts for no line, as in grep. A pattern that
// can see past its line (TextPattern::seesPastItsLine) is matched line by line.
class GrepSearch {
  public:
    GrepSearch(std::string pattern, TextPattern compiled, const GrepOutput& output,
               const CodePageTable& codePage);

    // The code page of the issues searched from now on.
    void useCodePage(const CodePageTable& codePage) { writer_ = ArticleTextWriter(codePage); }

    // Prints the selected lines of the issue's articles (the contents' items in
    // order, pictures skipped) to `out`, naming the issue `issue`.
    GrepTally searchIssue(const std::string& issue, Magazine& magazine, std::ostream& out);

    // The same for one article's text (LF-ended lines), for the tests and the
    // fuzz target; false when the issue is done (-l has named it, -q seen a line).
    bool searchArticle(const std::string& issue, int32_t item, std::string_view text,
                       GrepTally& tally, std::ostream& out);

    // -c's line for an issue: ISSUE:COUNT.
    void printCount(const std::string& issue, int64_t count, std::ostream& out) const;

  private:
    struct Printer;

    std::string pattern_;
    TextPattern compiled_;
    GrepOutput output_;
    ArticleTextWriter writer_;
    std::string text_;
    // Whether a group of lines was printed: context groups after it start with "--".
    bool printedGroup_ = false;
};
