#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tools/support/result.h"

// How grep reads its PATTERN.
struct PatternOptions {
    bool ignoreCase = false;
    bool fixed = false;       // a plain string, not a regular expression
    bool wholeWords = false;  // a match neither follows nor precedes a letter, digit or _
    // Match every line alone, never the article whole: what the whole search
    // must agree with (the fuzz target compares the two).
    bool lineByLine = false;
};

// What a match may cost. A pattern like (a+)+c backtracks exponentially in the
// length of a line; past these a line's search ends as an error instead of
// running for hours. A million steps is a few milliseconds, far more than any
// sensible pattern takes over a line; the depth bounds the interpreter's memory
// (a few MB), the JIT stack the compiled code's.
inline constexpr uint32_t kMatchLimit = 1'000'000;
inline constexpr uint32_t kDepthLimit = 10'000;
inline constexpr size_t kJitStackBytes = size_t{1} << 20;

// One compiled PCRE2 pattern (UTF-8, multi-line: ^ and $ hold at every line).
class TextPattern {
  public:
    static Result<TextPattern> compile(std::string_view pattern, const PatternOptions& options);

    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;
    ~TextPattern();

    struct Match {
        enum class Kind { Found, None, Failed };
        Kind kind = Kind::None;
        size_t start = 0;
        size_t end = 0;
        std::string error;  // for Failed: PCRE2's words ("match limit exceeded")
    };
    // The first match at or after `from` in `subject` (valid UTF-8, `from` on a
    // character's start).
    Match find(std::string_view subject, size_t from) const;

    // Whether a match inside a line can depend on what lies beyond the line
    // (\z, lookarounds, atomic groups, ...): then the text around a line may hide
    // a match the line alone has, and lines must be searched one by one. Errs
    // on the side of true.
    bool seesPastItsLine() const { return seesPastItsLine_; }

  private:
    struct Compiled;
    TextPattern();
    std::unique_ptr<Compiled> compiled_;
    bool seesPastItsLine_ = false;
};

// Whether the PCRE2 pattern holds a construct through which a match can depend
// on text beyond its line; see TextPattern::seesPastItsLine.
bool patternSeesPastItsLine(std::string_view pattern);
