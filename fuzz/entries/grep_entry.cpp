/*
 * Searches one issue for one pattern twice, first with the pattern compiled as asked and then with
 * lineByLine set, and passes when both searches print the same text and select the same count. The
 * input is an options byte, the pattern up to the first LF, then the issue's bytes. A pattern that
 * does not compile, or bytes that make no well-formed issue, pass early with a line that says so.
 * Both searches run over the same Magazine, one after the other.
 */
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "tools/text/grep_search.h"
#include "tools/text/issue_text.h"

namespace fuzz_entries {

namespace {

struct Searched {
    GrepTally tally;
    std::string printed;
};

Searched searchOnce(const std::string& pattern, TextPattern compiled, const GrepOutput& output,
                    Magazine& magazine) {
    GrepSearch search(pattern, std::move(compiled), output, codePageNamed("cp437"));
    std::ostringstream out;
    Searched searched;
    searched.tally = search.searchIssue("ISSUE", magazine, out);
    searched.printed = out.str();
    return searched;
}

}  // namespace

Outcome runGrep(std::span<const uint8_t> input, Want want) {
    if (input.empty()) return {.passed = true, .line = "empty"};
    const uint8_t options = input[0];
    // The empty input has returned already, so begin() + 1 is in range. Without an LF the rest is
    // all pattern and the image is empty.
    const auto lf = std::find(input.begin() + 1, input.end(), uint8_t{'\n'});
    const std::string pattern(input.begin() + 1, lf);
    const std::vector<uint8_t> image(lf == input.end() ? lf : lf + 1, input.end());

    PatternOptions patternOptions{.ignoreCase = (options & 1) != 0,
                                  .fixed = (options & 2) != 0,
                                  .wholeWords = (options & 4) != 0};
    // The top two bits give 0 to 3 lines of context, the same on both sides: 0x41 asks for 1 line
    // and, by bit 0, ignoreCase.
    const GrepOutput output{.invert = (options & 8) != 0,
                            .onlyMatching = (options & 16) != 0,
                            .after = options >> 6,
                            .before = options >> 6,
                            .colour = (options & 32) != 0};
    Result<TextPattern> compiled = TextPattern::compile(pattern, patternOptions);
    if (!compiled) return {.passed = true, .line = "bad-pattern"};

    auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(image));
    // grep turns away what info calls no issue, before reading any text.
    if (IssueVerdict::of(*archive, IssueNeed::WellFormed).reason()) {
        return {.passed = true, .line = "not-an-issue"};
    }
    Magazine magazine(std::move(archive));
    const Searched whole = searchOnce(pattern, std::move(*compiled), output, magazine);

    patternOptions.lineByLine = true;
    Result<TextPattern> alone = TextPattern::compile(pattern, patternOptions);
    // The same pattern compiled above, so a refusal here comes from lineByLine alone and counts as
    // a failure.
    if (!alone) return {.passed = false, .line = "compiles-once"};
    const Searched lines = searchOnce(pattern, std::move(*alone), output, magazine);
    // A search that met errors may lack results the other has, so the two are compared only when
    // neither reported one.
    const bool limited = !whole.tally.errors.empty() || !lines.tally.errors.empty();
    const bool agree =
        limited || (whole.printed == lines.printed && whole.tally.selected == lines.tally.selected);
    if (want == Want::Checks) return {.passed = agree, .line = {}};

    Fnv1a printed;
    printed.add(whole.printed);
    return {.passed = agree,
            .line = std::string(agree ? "agree" : "differ") +
                    " selected=" + std::to_string(whole.tally.selected) + " errors=" +
                    std::to_string(whole.tally.errors.size()) + " printed=" + printed.hex()};
}

}  // namespace fuzz_entries
