// What a name from outside looks like printed, and the one line that an
// exception leaving a program's work becomes.
#include "common/printable_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/last_resort.h"

TEST(PrintableName, ControlsAndInvalidUtf8AreEscapedTheRestStays) {
    struct Case {
        std::string name;
        std::string printed;
    };
    const Case cases[] = {
        // Ordinary names, spaces and accents among them, do not change.
        {"zp01.exe", "zp01.exe"},
        {"old issues/zp 02.exe", "old issues/zp 02.exe"},
        {"\u00e9v k\u00f6nyv \u0150\u0171.zip", "\u00e9v k\u00f6nyv \u0150\u0171.zip"},
        {"\u20ac \U0001F600 \uFFFD", "\u20ac \U0001F600 \uFFFD"},
        {"back\\slash", "back\\slash"},
        {"", ""},
        // C0: a title set, a bell, a line forged, a NUL; and DEL.
        {"zp\x1b]0;owned\x07.exe", "zp\\x1b]0;owned\\x07.exe"},
        {"a\nzptool: b", "a\\x0azptool: b"},
        {std::string("a\0b\r\t", 5), "a\\x00b\\x0d\\x09"},
        {"x\x7fy", "x\\x7fy"},
        // C1 in UTF-8 (U+0085, U+009B, the 8-bit CSI) has each of its two bytes
        // escaped; U+00A0 just past them stays.
        {"a\u0085b\u009b2J", "a\\xc2\\x85b\\xc2\\x9b2J"},
        {"\u00a0", "\u00a0"},
        // Raw C1 bytes and others that are no UTF-8: lone continuation bytes,
        // a lead without its continuation, overlong forms, a surrogate, past U+10FFFF.
        {"a\x9b[2J", "a\\x9b[2J"},
        {"\x80\xbf", "\\x80\\xbf"},
        {"caf\xe9.exe", "caf\\xe9.exe"},
        {"\xc3", "\\xc3"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableName(c.name), c.printed) << ::testing::PrintToString(c.name);
        // What is printed prints as it is.
        EXPECT_EQ(printableName(c.printed), c.printed);
    }
}

TEST(LastResort, AnExceptionIsOneLineAndExitCodeOne) {
    const auto run = [](const std::function<int()>& work, int& code) {
        std::FILE* err = std::tmpfile();
        code = runWithLastResort("zptool", work, err);
        std::rewind(err);
        std::string text;
        for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
        std::fclose(err);
        return text;
    };
    int code = -1;
    EXPECT_EQ(run([] { return 2; }, code), "");
    EXPECT_EQ(code, 2);
    // filesystem_error names its path, which may hold anything.
    const std::string line = run(
        []() -> int {
            throw std::filesystem::filesystem_error(
                "status", "web/\x1b[2Jdist", std::make_error_code(std::errc::filename_too_long));
        },
        code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(line.starts_with("zptool: ")) << line;
    EXPECT_NE(line.find("web/\\x1b[2Jdist"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(run([]() -> int { throw std::bad_alloc(); }, code), "zptool: std::bad_alloc\n");
    EXPECT_EQ(run([]() -> int { throw 7; }, code), "zptool: an unexpected error\n");
    EXPECT_EQ(code, 1);
}
