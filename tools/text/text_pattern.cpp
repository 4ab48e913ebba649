#include "tools/text/text_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <utility>

struct TextPattern::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled() {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

namespace {

std::string pcreMessage(int error) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0) {
        return "matching error " + std::to_string(error);
    }
    return reinterpret_cast<const char*>(message);
}

// `pattern`'s characters, each matched as itself (ASCII punctuation escaped;
// PCRE2 reads a backslash before any other non-alphanumeric as a literal).
std::string literalPattern(std::string_view pattern) {
    std::string out;
    for (const char c : pattern) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && !std::isalnum(byte)) out += '\\';
        out += c;
    }
    return out;
}

pcre2_code* compileCode(std::string_view pattern, uint32_t flags, int& error, PCRE2_SIZE& offset) {
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                         &error, &offset, nullptr);
}

}  // namespace

TextPattern::TextPattern() : compiled_(std::make_unique<Compiled>()) {}
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;
TextPattern::~TextPattern() = default;

Result<TextPattern> TextPattern::compile(std::string_view pattern, const PatternOptions& options) {
    uint32_t flags = PCRE2_UTF;
    if (options.ignoreCase) flags |= PCRE2_CASELESS;
    // Multi-line: ^ and $ hold at every line of an article searched whole
    // (a literal has neither, and PCRE2 takes no such option with it).
    const bool literal = options.fixed && !options.wholeWords;
    flags |= literal ? PCRE2_LITERAL : PCRE2_MULTILINE;
    const std::string own =
        options.fixed && !literal ? literalPattern(pattern) : std::string(pattern);

    TextPattern compiled;
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The pattern alone first, so that an error names an offset in it, and an
    // unbalanced ')' is not closed by the word test around it.
    compiled.compiled_->code = compileCode(own, flags, error, offset);
    if (compiled.compiled_->code && options.wholeWords) {
        pcre2_code_free(compiled.compiled_->code);
        // A word's letters are Unicode's: an accented letter is part of a word.
        const std::string words = "(?<![\\p{L}\\p{N}_])(?:" + own + ")(?![\\p{L}\\p{N}_])";
        compiled.compiled_->code = compileCode(words, flags, error, offset);
    }
    if (!compiled.compiled_->code) {
        return Error{"bad pattern at offset " + std::to_string(offset) + ": " + pcreMessage(error)};
    }
    Compiled& c = *compiled.compiled_;
    // Without JIT (a platform lacking it) the interpreter gives the same matches.
    (void)pcre2_jit_compile(c.code, PCRE2_JIT_COMPLETE);
    c.data = pcre2_match_data_create_from_pattern(c.code, nullptr);
    c.context = pcre2_match_context_create(nullptr);
    c.jitStack = pcre2_jit_stack_create(32 * 1024, kJitStackBytes, nullptr);
    if (!c.data || !c.context || !c.jitStack) return Error{"out of memory"};
    pcre2_set_match_limit(c.context, kMatchLimit);
    pcre2_set_depth_limit(c.context, kDepthLimit);
    pcre2_jit_stack_assign(c.context, nullptr, c.jitStack);
    compiled.seesPastItsLine_ =
        options.lineByLine || (!options.fixed && patternSeesPastItsLine(pattern));
    return compiled;
}

TextPattern::Match TextPattern::find(std::string_view subject, size_t from) const {
    const Compiled& c = *compiled_;
    // The text is our own UTF-8: no need for PCRE2 to check it again.
    const int result = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), from, PCRE2_NO_UTF_CHECK, c.data, c.context);
    if (result == PCRE2_ERROR_NOMATCH) return {};
    if (result < 0) return {.kind = Match::Kind::Failed, .error = pcreMessage(result)};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(c.data);
    // \K can leave the start after the end; such a match is empty where it starts.
    return {.kind = Match::Kind::Found,
            .start = ovector[0],
            .end = ovector[1] < ovector[0] ? ovector[0] : ovector[1],
            .error = {}};
}

bool patternSeesPastItsLine(std::string_view pattern) {
    const size_t n = pattern.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = pattern[i];
        const char next = i + 1 < n ? pattern[i + 1] : '\0';
        if (c == '\\') {
            // The subject's edges (\A \z \Z), the search's start (\G), and a
            // start moved past a line break (\K).
            if (std::string_view("AzZGK").find(next) != std::string_view::npos && next) return true;
            ++i;  // the escaped character is itself
            continue;
        }
        // Possessive quantifiers give nothing back that a line's end would have taken.
        if (c == '+' && i > 0 &&
            std::string_view("*+?}").find(pattern[i - 1]) != std::string_view::npos) {
            return true;
        }
        if (c != '(') continue;
        if (next == '*') return true;  // verbs and named assertions
        if (next != '?') continue;
        const char kind = i + 2 < n ? pattern[i + 2] : '\0';
        if (kind == ':' || kind == '#' || kind == '|') continue;
        // Named groups (?<name> (?'name' (?P<name>; not the lookbehinds (?<= (?<!.
        if ((kind == '<' || kind == '\'') && i + 3 < n &&
            (std::isalpha(static_cast<unsigned char>(pattern[i + 3])) || pattern[i + 3] == '_')) {
            continue;
        }
        if (kind == 'P' && i + 3 < n && pattern[i + 3] == '<') continue;
        // Options that only set letters ((?i) (?s:...)); unsetting one may turn
        // multi-line off, which makes ^ and $ the subject's edges.
        size_t j = i + 2;
        while (j < n && std::string_view("imnsxJU").find(pattern[j]) != std::string_view::npos) {
            ++j;
        }
        if (j > i + 2 && j < n && (pattern[j] == ')' || pattern[j] == ':')) continue;
        return true;  // lookarounds, atomic groups, conditions, recursion, callouts
    }
    return false;
}
