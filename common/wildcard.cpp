/*
 * Matches in one loop without recursion, and the pattern must cover the whole name, not just a
 * part of it.
 */
#include "common/wildcard.h"

#include "common/ascii_case.h"

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // Greedy match with one back-track point: the last '*' seen.
    size_t p = 0, n = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || asciiUpper(pattern[p]) == asciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // The last star takes one more character and matching resumes after it. For "*ab" and
            // "aab", 'b' fails on the second 'a', so the retry starts at index 1 and succeeds.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
