#include "common/ascii_case.h"

#include <gtest/gtest.h>

#include <string_view>

// Only A-Z and a-z fold: the bytes around them in ASCII, and every byte above
// 0x7F, stay what they are whatever the locale says.
TEST(AsciiCase, FoldsLettersAloneInEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool capital = b >= 'A' && b <= 'Z', small = b >= 'a' && b <= 'z';
        EXPECT_EQ(asciiLower(c), capital ? static_cast<char>(b + 32) : c) << b;
        EXPECT_EQ(asciiUpper(c), small ? static_cast<char>(b - 32) : c) << b;
    }
}

TEST(AsciiCase, LowersAndComparesStrings) {
    using namespace std::string_view_literals;
    EXPECT_EQ(asciiLowered("ZP01.XM"), "zp01.xm");
    EXPECT_EQ(asciiLowered("\xC5\x90Z@[`{"sv), "\xC5\x90z@[`{"sv);  // Ő stays Ő
    const struct {
        std::string_view a, b;
        bool same;
    } cases[] = {
        {"PageDown", "pagedown", true},
        {"", "", true},
        {"Down", "Dow", false},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
        {"\xC5\x90"sv, "\xC5\xB1"sv, false},
    };
    for (const auto& c : cases) EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.same) << c.a;
}
