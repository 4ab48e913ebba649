#pragma once

#include <span>
#include <string>
#include <string_view>

// A command-line keyword and the message its box shows.
struct KeywordMessage {
    const char* keyword;
    const char* message;
};

inline constexpr int kKeywordRows = 23;
inline constexpr char kKeywordCaption[] = "A portoloid alapos.";

// The help chain, the joke and the greetings, in matching order; a row with a
// null keyword ends the table.
extern const KeywordMessage g_keywordMessages[kKeywordRows + 1];

// The first row whose keyword ends the argument text, compared byte for byte with
// case; null when none does.
const KeywordMessage* matchKeyword(std::string_view arguments);

// The argument text: the arguments after the program's name, joined by single blanks.
std::string argumentText(std::span<const char* const> arguments);
