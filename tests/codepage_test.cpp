/*
 * Checks that codepageToUtf8 keeps ASCII, decodes upper bytes by the named code page, and gives
 * U+FFFD under an unknown name.
 */
#include "common/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, UpperBytesBecomeUtf8) {
    EXPECT_EQ(codepageToUtf8("Zephyrine 7.", "CP437"), "Zephyrine 7.");
    EXPECT_EQ(codepageToUtf8("\x82\x94\xDB", "CP437"), "\xC3\xA9\xC3\xB6\xE2\x96\x88");  // é ö █
    EXPECT_EQ(codepageToUtf8("\x8B", "CP852"), "\xC5\x91");                              // ő
    EXPECT_EQ(codepageToUtf8("\x80", "NO-SUCH-CODEPAGE"), "\xEF\xBF\xBD");
}
