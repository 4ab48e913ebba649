#include "common/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

TEST(JsonText, QuotesEscapesAndKeepsUtf8) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        std::string_view quoted;
    } cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        // Control bytes, NUL included, as \u00XX in lower-case hex; not \n or \t.
        {"a\nb\tc\x1f"sv, R"("a\u000ab\u0009c\u001f")"},
        {"\0"sv, R"("\u0000")"},
        // DEL, slashes and UTF-8 go through as they stand.
        {"\x7f/ő\xff"sv, "\"\x7f/ő\xff\""sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.quoted) << c.quoted;
    }
}
