#include "common/code_page_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own reading of one byte, as one code point; U+FFFD when it has none.
char32_t iconvCodePoint(const char* codePage, uint8_t byte) {
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFD;
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || outPtr - out != 4) return 0xFFFD;
    return static_cast<char32_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
                                 static_cast<uint8_t>(out[2]) << 16 |
                                 static_cast<uint8_t>(out[3]) << 24);
}

}  // namespace

// Our tables are what every platform decodes with; on Linux they must agree
// with the C library's in every upper-half byte.
TEST(CodePageTable, UpperHalvesMatchIconv) {
    const std::pair<const char*, const char*> pages[] = {
        {"cp437", "CP437"}, {"cp850", "CP850"}, {"cp852", "CP852"}};
    for (const auto& [ours, glibc] : pages) {
        const CodePageTable* table = CodePageTable::known(ours);
        ASSERT_NE(table, nullptr) << ours;
        for (int b = 0x80; b <= 0xFF; ++b) {
            EXPECT_EQ(table->toUnicode(static_cast<uint8_t>(b)),
                      iconvCodePoint(glibc, static_cast<uint8_t>(b)))
                << ours << " byte " << b;
        }
    }
}

TEST(CodePageTable, TextsDecodeToUtf8) {
    const CodePageTable& cp437 = *CodePageTable::known("cp437");
    EXPECT_EQ(cp437.toUtf8KeepingControls("Zephyrine 7."), "Zephyrine 7.");
    EXPECT_EQ(cp437.toUtf8KeepingControls("\x82\x94\xDB"),
              "\xC3\xA9\xC3\xB6\xE2\x96\x88");  // é ö █
    EXPECT_EQ(CodePageTable::known("cp852")->toUtf8KeepingControls("\x8B"), "\xC5\x91");  // ő
    EXPECT_EQ(CodePageTable::known("cwi2")->toUtf8KeepingControls("\x93"), "\xC5\x91");   // ő
    EXPECT_EQ(CodePageTable::known("no-such-code-page"), nullptr);
}
