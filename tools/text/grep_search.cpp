#include "tools/text/grep_search.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "common/slot_map.h"

namespace {

// GNU grep's default colours (GREP_COLORS ms=01;31:fn=35:ln=32:se=36), each
// followed by an erase to the line's end, as grep writes them.
constexpr std::string_view kMatchColour = "\x1b[01;31m\x1b[K";
constexpr std::string_view kNameColour = "\x1b[35m\x1b[K";
constexpr std::string_view kNumberColour = "\x1b[32m\x1b[K";
constexpr std::string_view kSeparatorColour = "\x1b[36m\x1b[K";
constexpr std::string_view kColourEnd = "\x1b[m\x1b[K";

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

// Where the UTF-8 character at `at` ends: an empty match moves the search on
// by one character, never into the middle of one.
size_t afterCharacter(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(text.size(), at + length);
}

// One line of an article: from `start` up to its LF at `end`.
struct Line {
    size_t start = 0;
    size_t end = 0;
    std::string_view in(std::string_view text) const { return text.substr(start, end - start); }
};

size_t lineEnd(std::string_view text, size_t from) {
    const size_t end = text.find('\n', from);  // every line ends with LF
    return end == std::string_view::npos ? text.size() : end;
}

// The lines of one article that the pattern matches alone, in order.
class MatchingLines {
  public:
    MatchingLines(const TextPattern& pattern, std::string_view text)
        : pattern_(pattern), text_(text), lineByLine_(pattern.seesPastItsLine()) {}

    bool next(Line& line) {
        while (from_ < text_.size()) {
            if (lineByLine_) {
                line = {from_, lineEnd(text_, from_)};
                from_ = line.end + 1;
                if (matchesAlone(line)) return true;
                continue;
            }
            const TextPattern::Match match = pattern_.find(text_, from_);
            if (match.kind == TextPattern::Match::Kind::Failed) {
                // Too much for the text at once: a line alone may still be searched.
                lineByLine_ = true;
                continue;
            }
            // An empty match at the very end is after the last line: no line there.
            if (match.kind == TextPattern::Match::Kind::None || match.start >= text_.size()) {
                return false;
            }
            const size_t at = match.start;
            line.start = at == 0 ? 0 : text_.rfind('\n', at - 1) + 1;  // npos + 1 is 0
            line.end = lineEnd(text_, at);
            from_ = line.end + 1;
            if (matchesAlone(line)) return true;
        }
        return false;
    }

    // PCRE2's words for the first line whose search failed; empty when none did.
    const std::string& error() const { return error_; }

  private:
    bool matchesAlone(const Line& line) {
        const TextPattern::Match match = pattern_.find(line.in(text_), 0);
        if (match.kind == TextPattern::Match::Kind::Failed && error_.empty()) error_ = match.error;
        return match.kind == TextPattern::Match::Kind::Found;
    }

    const TextPattern& pattern_;
    std::string_view text_;
    bool lineByLine_;
    size_t from_ = 0;
    std::string error_;
};

}  // namespace

// Prints one article's selected lines with their context, as grep does.
struct GrepSearch::Printer {
    GrepSearch& search;
    const std::string& issue;
    int32_t item;
    std::string_view text;
    std::ostream& out;

    size_t counted = 0;  // where lineNumber's line starts
    int64_t lineNumber = 1;
    bool printedAny = false;
    size_t printedEnd = 0;  // the start of the line after the last printed one
    int64_t printedNumber = 0;
    int32_t afterLeft = 0;
    // PCRE2's words for the first search within a printed line that failed.
    std::string error{};

    const GrepOutput& output() const { return search.output_; }

    int64_t numberOf(size_t start) {
        lineNumber += countBreaks(text.substr(counted, start - counted));
        counted = start;
        return lineNumber;
    }

    void separator(char c) {
        if (output().colour) {
            out << kSeparatorColour << c << kColourEnd;
        } else {
            out << c;
        }
    }

    // ISSUE:ITEM:LINE and the separator: ':' for a selected line, '-' for context.
    void location(int64_t number, char kind) {
        if (!output().colour) {
            out << issue << ':' << item << ':' << number << kind;
            return;
        }
        out << kNameColour << issue << kColourEnd;
        separator(':');
        out << kNumberColour << item << kColourEnd;
        separator(':');
        out << kNumberColour << number << kColourEnd;
        separator(kind);
    }

    void matched(std::string_view part) {
        if (output().colour) {
            out << kMatchColour << part << kColourEnd;
        } else {
            out << part;
        }
    }

    // Calls `each` with the non-empty matches in the line alone, in order.
    template <class Each>
    void forEachMatch(std::string_view line, Each each) {
        for (size_t from = 0; from <= line.size();) {
            const TextPattern::Match match = search.compiled_.find(line, from);
            if (match.kind == TextPattern::Match::Kind::Failed && error.empty()) {
                error = match.error;
            }
            if (match.kind != TextPattern::Match::Kind::Found) return;
            if (match.end > match.start) {
                each(match.start, match.end);
                from = match.end;
            } else if (match.start < line.size()) {
                from = afterCharacter(line, match.start);
            } else {
                return;
            }
        }
    }

    void body(std::string_view line) {
        if (!output().colour) {
            out << line;
            return;
        }
        size_t done = 0;
        forEachMatch(line, [&](size_t start, size_t end) {
            out << line.substr(done, start - done);
            matched(line.substr(start, end - start));
            done = end;
        });
        out << line.substr(done);
    }

    void print(const Line& line, int64_t number, char kind) {
        location(number, kind);
        out << ' ';
        body(line.in(text));
        out << '\n';
    }

    // Context lines after the last printed one, up to the line at `limit`.
    void printAfter(size_t limit) {
        for (; afterLeft > 0 && printedEnd < limit; --afterLeft) {
            const Line line{printedEnd, lineEnd(text, printedEnd)};
            print(line, ++printedNumber, '-');
            printedEnd = line.end + 1;
        }
    }

    void selected(const Line& line) {
        const int64_t number = numberOf(line.start);
        if (output().onlyMatching) {
            if (output().invert) return;  // a line that does not match has no match to show
            const std::string_view all = line.in(text);
            forEachMatch(all, [&](size_t start, size_t end) {
                location(number, ':');
                out << ' ';
                matched(all.substr(start, end - start));
                out << '\n';
            });
            return;
        }
        printAfter(line.start);
        // Up to `before` lines back, none printed already.
        size_t first = line.start;
        int32_t back = 0;
        const size_t floor = printedAny ? printedEnd : 0;
        for (; back < output().before && first > floor; ++back) {
            first = first == 1 ? 0 : text.rfind('\n', first - 2) + 1;  // npos + 1 is 0
        }
        const bool context = output().before > 0 || output().after > 0;
        if (context && search.printedGroup_ && !(printedAny && first == printedEnd)) {
            if (output().colour) {
                out << kSeparatorColour << "--" << kColourEnd << '\n';
            } else {
                out << "--\n";
            }
        }
        for (; back > 0; --back) {
            const Line before{first, lineEnd(text, first)};
            print(before, number - back, '-');
            first = before.end + 1;
        }
        print(line, number, ':');
        printedAny = true;
        search.printedGroup_ = true;
        printedEnd = line.end + 1;
        printedNumber = number;
        afterLeft = output().after;
    }
};

GrepSearch::GrepSearch(std::string pattern, TextPattern compiled, const GrepOutput& output,
                       const CodePageTable& codePage)
    : pattern_(std::move(pattern)),
      compiled_(std::move(compiled)),
      output_(output),
      writer_(codePage) {}

GrepTally GrepSearch::searchIssue(const std::string& issue, Magazine& magazine, std::ostream& out) {
    GrepTally tally;
    for (const int32_t item : contentsItems(magazine)) {
        if (slot_map::isPictureItem(item)) continue;
        text_.clear();
        writer_.append(text_, magazine, item);
        if (!searchArticle(issue, item, text_, tally, out)) break;
    }
    return tally;
}

bool GrepSearch::searchArticle(const std::string& issue, int32_t item, std::string_view text,
                               GrepTally& tally, std::ostream& out) {
    MatchingLines matching(compiled_, text);
    Printer printer{*this, issue, item, text, out};
    bool issueDone = false;
    // False once -l has named the issue, or -q has seen it has a selected line.
    const auto select = [&](const Line& line) {
        ++tally.selected;
        if (output_.quiet) {
            issueDone = true;
            return false;
        }
        if (output_.filesWithMatches) {
            if (output_.colour) {
                out << kNameColour << issue << kColourEnd << '\n';
            } else {
                out << issue << '\n';
            }
            issueDone = true;
            return false;
        }
        if (!output_.count) printer.selected(line);
        return true;
    };
    Line line;
    if (!output_.invert) {
        while (matching.next(line) && select(line)) {
        }
    } else {
        Line match;
        bool more = matching.next(match);
        for (size_t from = 0; from < text.size();) {
            line = {from, lineEnd(text, from)};
            from = line.end + 1;
            if (more && match.start == line.start) {
                more = matching.next(match);
            } else if (!select(line)) {
                break;
            }
        }
    }
    if (!issueDone && !output_.count) printer.printAfter(text.size());
    const std::string& error = matching.error().empty() ? printer.error : matching.error();
    if (!error.empty()) {
        tally.errors.push_back("grep: " + pattern_ + ": " + error + " in " + issue + ":" +
                               std::to_string(item));
    }
    return !issueDone;
}

void GrepSearch::printCount(const std::string& issue, int64_t count, std::ostream& out) const {
    if (output_.colour) {
        out << kNameColour << issue << kColourEnd << kSeparatorColour << ':' << kColourEnd;
    } else {
        out << issue << ':';
    }
    out << count << '\n';
}
