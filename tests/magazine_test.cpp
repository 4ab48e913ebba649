/*
 * Checks what a magazine takes from an issue's slots (title, issue number, page layout, contents
 * and font) and which contents line a reader session starts on. Most cases change one slot of the
 * fixture's default issue, build the image in memory and open it through openMagazine or
 * openSession; two go through a path on disk instead. Slots that are missing, empty or short are
 * expected to give empty values and the default layout, not a failure to open.
 */
#include "magazine/magazine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/reader_session.h"
#include "common/slot_map.h"
#include "magazine/issue_writer.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;
using namespace std::string_literals;

namespace {

// The bytes go in as given, with no line break added, so a case can leave out the CR LF or place a
// NUL around it.
Bytes issueWithTitle(const Bytes& title) {
    Issue issue;
    issue.title = title;
    return issue.build();
}

Bytes issueWithContents(const std::vector<std::string>& lines) {
    Issue issue;
    issue.contents = crlfLines(lines);
    return issue.build();
}

// The issue's slots 0 .. count - 1 only.
Bytes issueWithSlots(size_t count) {
    // Slots are dropped from the end: a count of 5 loses the title in slot 5, 4 also loses the
    // contents in slot 4, and 3 also loses the font in slot 3.
    std::vector<Bytes> slots = Issue{}.slots();
    slots.resize(count);
    return build(slots);
}

}  // namespace

TEST(Magazine, TitleAndLayout) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        Bytes image;
        std::string title;
        int32_t issueNumber;
        int32_t linesPerColumn;
        int32_t textTop;
    };
    // Numbers 8 and 9 give 24 lines from row 28; any other number here, -8 and 0 included, gives
    // 21 from row 82. The text ends at its first NUL before two characters are cut, so "Zephyrine
    // 9." followed by a NUL becomes "Zephyrine " and loses its number. At most 499 bytes are
    // taken, so 499 and 600 both leave 497. A single character is too short to cut and stays.
    const std::vector<Case> cases = {
        {"issue 8 with CR LF", issueWithTitle(text("Zephyrine 8.\r\n")), "Zephyrine 8.", 8, 24, 28},
        {"issue 9 with words", issueWithTitle(text("Zephyrine 9. Nyari szam\r\n")),
         "Zephyrine 9. Nyari szam", 9, 24, 28},
        {"issue 10", issueWithTitle(text("Zephyrine 10.\r\n")), "Zephyrine 10.", 10, 21, 82},
        {"issue 7", issueWithTitle(text("Zephyrine 7.\r\n")), "Zephyrine 7.", 7, 21, 82},
        {"lower case", issueWithTitle(text("zephyrine 8.\r\n")), "zephyrine 8.", 0, 21, 82},
        {"leading space", issueWithTitle(text(" Zephyrine 8.\r\n")), " Zephyrine 8.", 0, 21, 82},
        {"no space before the number", issueWithTitle(text("Zephyrine8.\r\n")), "Zephyrine8.", 8,
         24, 28},
        {"tabs and spaces before the number", issueWithTitle(text("Zephyrine \t 9\r\n")),
         "Zephyrine \t 9", 9, 24, 28},
        {"leading zero", issueWithTitle(text("Zephyrine 08.\r\n")), "Zephyrine 08.", 8, 24, 28},
        {"signed", issueWithTitle(text("Zephyrine -8.\r\n")), "Zephyrine -8.", -8, 21, 82},
        {"no number", issueWithTitle(text("Zephyrine x8.\r\n")), "Zephyrine x8.", 0, 21, 82},
        {"number too big", issueWithTitle(text("Zephyrine 99999999999.\r\n")),
         "Zephyrine 99999999999.", kMax, 21, 82},
        // The number is read after the last two characters are cut.
        {"no CR LF cuts the number", issueWithTitle(text("Zephyrine 9")), "Zephyrine", 0, 21, 82},
        {"NUL before the CR LF", issueWithTitle(text("Zephyrine 9.\0\r\n"s)), "Zephyrine ", 0, 21,
         82},
        {"NUL after the CR LF", issueWithTitle(text("Zephyrine 8.\r\n\0junk"s)), "Zephyrine 8.", 8,
         24, 28},
        {"two characters", issueWithTitle(text("ab")), "", 0, 21, 82},
        {"one character", issueWithTitle(text("a")), "a", 0, 21, 82},
        {"empty title slot", issueWithTitle({}), "", 0, 21, 82},
        {"600 bytes", issueWithTitle(Bytes(600, 'q')), std::string(497, 'q'), 0, 21, 82},
        {"499 bytes", issueWithTitle(Bytes(499, 'q')), std::string(497, 'q'), 0, 21, 82},
        {"no title slot", issueWithSlots(5), "", 0, 21, 82},
        {"not an issue", text("MZ just a program"), "", 0, 21, 82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto magazine = openMagazine(c.image);
        EXPECT_EQ(std::string(magazine->title), c.title);
        // The last byte must stay NUL even for a title longer than the buffer, or reading it as a
        // string would run past the end.
        EXPECT_EQ(magazine->title[Magazine::kTitleBytes - 1], 0);
        EXPECT_EQ(magazine->issueNumber, c.issueNumber);
        EXPECT_EQ(magazine->linesPerColumn, c.linesPerColumn);
        EXPECT_EQ(magazine->textTop, c.textTop);
        EXPECT_EQ(magazine->textLeft, 0);
    }
}

TEST(Magazine, InitialSelection) {
    const auto item = [](int n) { return contentsLine("Item", n); };
    // Item number 0 marks a heading, which the initial selection passes over; any other number,
    // negative ones included, makes the line an item.
    const auto heading = [](const char* label) { return contentsLine(label, 0); };
    struct Case {
        const char* name;
        Bytes image;
        int32_t selectedLine;
    };
    Issue lastLineOnly;
    // Joined by hand because the last line must stay without a line break, and the search still
    // has to reach it.
    lastLineOnly.contents = text("Heading\r\n" + item(6));  // no CR LF after the item
    const std::vector<Case> cases = {
        {"headings first",
         issueWithContents({heading("A"), heading("B"), heading("C"), item(6), item(7)}), 3},
        {"item on line 0", issueWithContents({item(6), heading("B")}), 0},
        {"negative item", issueWithContents({heading("A"), item(-2), item(6)}), 1},
        {"picture item", issueWithContents({heading("A"), item(507)}), 1},
        {"item after the last line break", lastLineOnly.build(), 1},
        {"no items", issueWithContents({heading("A"), heading("B")}), 0},
        {"empty contents", issueWithContents({}), 0},
        {"no contents slot", issueWithSlots(4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openSession(c.image)->navigation.selectedLine, c.selectedLine);
    }
}

TEST(Magazine, ConstructionFromAFile) {
    TempDir dir;
    Issue issue;
    issue.title = text("Zephyrine 8.\r\n");
    issue.contents = crlfLines({contentsLine("Rovatok", 0), contentsLine("Beköszönő", 6)});
    issue.extra = {text("article\r\n")};
    // As the reader opens it: the issue, then its screen and navigation.
    const ReaderSession session((write(dir / "zp8.exe", issue.build())).string());
    const Magazine& magazine = session.magazine;

    EXPECT_STREQ(magazine.title, "Zephyrine 8.");
    EXPECT_EQ(magazine.linesPerColumn, 24);
    EXPECT_EQ(magazine.textTop, 28);
    EXPECT_EQ(session.navigation.selectedLine, 1);
    EXPECT_EQ(magazine.contents->lineCount, 2);
    EXPECT_EQ(magazine.contents->itemNumber(1), 6);
    ASSERT_NE(magazine.font, nullptr);
    // The glyphs are compared by address: the font points into the archive's own slot data and
    // holds no copy, so it depends on that memory staying in place.
    EXPECT_EQ(magazine.font->glyphs, magazine.archive->slotData(3));
    EXPECT_EQ(magazine.font->glyphBytes, kFontBytes);
    EXPECT_EQ(magazine.font->pitch, kScreenWidth);
    EXPECT_NE(session.screen.framebuffer, nullptr);
    EXPECT_EQ(session.navigation.article, nullptr);
    EXPECT_EQ(session.navigation.state, ReaderState::Title);
    EXPECT_TRUE(session.frame.redraw);
    EXPECT_EQ(session.navigation.contentsPage, 0);
    EXPECT_EQ(session.navigation.articlePage, 0);
}

// A file that cannot be opened still gives a magazine, with everything missing.
TEST(Magazine, FileThatCannotBeOpened) {
    TempDir dir;
    const ReaderSession session((dir / "zp_missing.exe").string());
    const Magazine& magazine = session.magazine;
    EXPECT_EQ(magazine.archive->ripper->fileSize, 0);
    EXPECT_STREQ(magazine.title, "");
    EXPECT_EQ(magazine.contents->lineCount, 0);
    EXPECT_EQ(session.navigation.selectedLine, 0);
    // The font object itself exists even without a file; the missing slot shows as null glyphs and
    // a size of 0, so code that draws has to check those and not the font pointer.
    EXPECT_EQ(magazine.font->glyphs, nullptr);
    EXPECT_EQ(magazine.font->glyphBytes, 0);
    // An empty title has no issue number, which leads to the default layout.
    EXPECT_EQ(magazine.linesPerColumn, 21);
    EXPECT_EQ(magazine.textTop, 82);
    EXPECT_NE(session.screen.framebuffer, nullptr);
    EXPECT_EQ(session.navigation.state, ReaderState::Title);
    EXPECT_TRUE(session.frame.redraw);
}

// The search for the first item line reads every contents line, which blanks
// their NULs in the image; the title is read after it, so where the two slots
// share bytes the title sees the blanked ones.
TEST(Magazine, TitleIsReadAfterTheItemLineSearch) {
    std::vector<Bytes> slots = Issue{}.slots();
    // The explicit length of 14 keeps the NUL and what follows it: 9 letters, the NUL, then "8."
    // and CR LF. Without it the string would end at "Zephyrine".
    slots[slot_map::kContents] =
        text(std::string("Zephyrine\0"
                         "8.\r\n",
                         14));
    Bytes image = writeIssue(text("MZ"), slots);
    // Slot 5, the title, gets slot 4's directory entry.
    const size_t directory = image.size() - 8 * (slots.size() + 1);
    // A directory entry takes 8 bytes, and the directory is followed by an 8-byte trailer, hence
    // the one added to the slot count above. After the copy both entries name the same bytes, so a
    // change made through the contents shows in the title.
    std::copy_n(image.begin() + directory + 8 * slot_map::kContents, 8,
                image.begin() + directory + 8 * slot_map::kTitle);
    const auto magazine = openMagazine(image);
    // The blanked NUL reads as a space, giving "Zephyrine 8." once the CR LF is cut. Were the
    // title read first, it would stop at the NUL, lose two letters to the cut and have no number,
    // so the layout would be 21 lines and not 24.
    EXPECT_STREQ(magazine->title, "Zephyrine 8.");
    EXPECT_EQ(magazine->linesPerColumn, 24);
}

TEST(Magazine, FontSlotShorterThanTheFont) {
    Issue issue;
    issue.fontBytes.resize(1000);
    const auto magazine = openMagazine(issue.build());
    EXPECT_EQ(magazine->font->glyphs, magazine->archive->slotData(3));
    // The size is that of the slot, not kFontBytes, so glyph reads can be kept within the 1000
    // bytes present.
    EXPECT_EQ(magazine->font->glyphBytes, 1000);

    EXPECT_EQ(openMagazine(issueWithSlots(3))->font->glyphs, nullptr);
}
