/*
 * Draws the contents, article and title screens and the help box from small made-up issues, then
 * checks the 640 by 480 framebuffer. Text is read back out of the pixels through the fixture font,
 * with the ink colour telling titles and counters from ordinary rows. The fixture picture holds
 * one index throughout, so a single pixel shows which background and palette were used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "magazine/magazine.h"
#include "magazine/text_block.h"
#include "screens/help_overlay.h"
#include "screens/palette.h"
#include "screens/screen.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;

namespace {

// The fixture font draws glyph c with row 0 = c, so the top row of a cell
// spells the character back: bit 7 is the leftmost pixel.
std::string readText(const Screen& screen, int x, int y, int cells, uint32_t ink) {
    // The y given must be the top pixel row of the text. Only pixels exactly equal to ink count,
    // so an empty cell or text in another colour reads as '\0', while a drawn space reads as 0x20.
    std::string text;
    for (int cell = 0; cell < cells; ++cell) {
        uint8_t c = 0;
        for (int k = 0; k < 8; ++k) {
            // For 'T', 0x54 or binary 01010100, the pixels k = 1, 3 and 5 are inked and set the
            // bits 0x40, 0x10 and 0x04.
            if (screen.framebuffer[y * 640 + x + 8 * cell + k] == ink) c |= 0x80 >> k;
        }
        text += static_cast<char>(c);
    }
    return text;
}

// Cells with nothing drawn read back as '\0', so comparing with a padded string also proves that
// nothing follows the text. The string must not be longer than width: the unsigned subtraction
// would wrap round and the constructor throw.
std::string padded(const std::string& s, size_t width) {
    return s + std::string(width - s.size(), '\0');
}

uint32_t pixel(const Screen& screen, int x, int y) { return screen.framebuffer[y * 640 + x]; }

// Must stay above the three colours, which read it while they are initialised, in order of
// definition. An entry takes three bytes, so entry n starts at 3 * n.
const Bytes kPalette = palette();
const uint32_t kBackground = paletteColour(&kPalette[3 * 1]);  // the fixture picture is all 1
const uint32_t kHighlight = paletteColour(&kPalette[3 * 254]);
const uint32_t kNormal = paletteColour(&kPalette[3 * 255]);

// Items count up from 100, so each line has a number behind its text that must not appear on the
// screen.
std::vector<std::string> numberedLines(int count, const std::string& prefix) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(contentsLine(prefix + std::to_string(i), 100 + i));
    return lines;
}

}  // namespace

TEST(ContentsScreen, DrawsBackgroundTitleCounterAndBothColumns) {
    struct Case {
        std::string title;
        int perColumn, top;
    };
    // The title decides the layout: 21 lines a column from y 82, or 24 from y 28. Five lines more
    // than two columns hold give a second page, hence the counter 000/001 below.
    for (const Case& c : {Case{"Zephyrine 7.", 21, 82}, Case{"Zephyrine 8.", 24, 28}}) {
        SCOPED_TRACE(c.title);
        Issue issue;
        issue.title = text(c.title + "\r\n");
        issue.contents = crlfLines(numberedLines(2 * c.perColumn + 5, "Line "));
        auto m = openMagazine(issue);
        ASSERT_EQ(m->linesPerColumn, c.perColumn);
        Screen screen;
        screen.drawContentsScreen(*m, 0, -1);  // line -1: no bar

        EXPECT_EQ(pixel(screen, 639, 479), kBackground);
        EXPECT_EQ(pixel(screen, 0, c.top - 1), kBackground);
        // The title has 12 characters; the empty 13th cell shows that its CR LF is not drawn as
        // glyphs.
        EXPECT_EQ(readText(screen, 0, 3, 13, kHighlight), padded(c.title, 13));
        // Seven cells of 8 pixels end flush with the right edge: 584 + 56 = 640.
        EXPECT_EQ(readText(screen, 584, 3, 7, kHighlight), "000/001");
        // First and last row of each column; the item numbers never show.
        const int last = c.top + 16 * (c.perColumn - 1);
        // With item 0, contentsLine gives just the 40 characters of the text, which is what a
        // column shows of a line whose item is 100 or more.
        EXPECT_EQ(readText(screen, 0, c.top, 40, kNormal), contentsLine("Line 0", 0));
        EXPECT_EQ(readText(screen, 0, last, 40, kNormal),
                  contentsLine("Line " + std::to_string(c.perColumn - 1), 0));
        EXPECT_EQ(readText(screen, 320, c.top, 40, kNormal),
                  contentsLine("Line " + std::to_string(c.perColumn), 0));
        EXPECT_EQ(readText(screen, 320, last, 40, kNormal),
                  contentsLine("Line " + std::to_string(2 * c.perColumn - 1), 0));
        // All 80 cells of the row below the last one, so neither column may run over.
        EXPECT_EQ(readText(screen, 0, last + 16, 80, kNormal), std::string(80, '\0'));
    }
}

TEST(ContentsScreen, ShowsTheRightPageAndEndsAtTheLineCount) {
    Issue issue;
    std::vector<std::string> lines = numberedLines(50, "Entry ");
    issue.contents = crlfLines(lines);
    issue.contents.insert(issue.contents.end(), {'T', 'a', 'i', 'l'});  // line 50, no CR LF
    auto m = openMagazine(issue);
    Screen screen;
    screen.drawContentsScreen(*m, 1, -1);

    EXPECT_EQ(readText(screen, 584, 3, 7, kHighlight), "001/001");
    EXPECT_EQ(readText(screen, 0, 82, 40, kNormal), contentsLine("Entry 42", 0));
    EXPECT_EQ(readText(screen, 0, 82 + 16 * 7, 40, kNormal), contentsLine("Entry 49", 0));
    EXPECT_EQ(readText(screen, 0, 82 + 16 * 8, 4, kNormal), padded("", 4));  // line 50 is not shown
    EXPECT_EQ(readText(screen, 320, 82, 40, kNormal), padded("", 40));
}

TEST(ContentsScreen, PageCounterCountsThePageThatWouldHoldLineN) {
    struct Case {
        int lines, page;
        const char* counter;
    };
    // The second number is the line count divided by 42, rounded down: 100 gives 2 and 0 gives 0.
    // 84 gives 2 as well, although pages 0 and 1 already hold all the lines.
    for (const Case& c : {Case{100, 0, "000/002"}, Case{100, 1, "001/002"}, Case{84, 0, "000/002"},
                          Case{0, 0, "000/000"}}) {
        SCOPED_TRACE(c.lines);
        Issue issue;
        issue.contents = crlfLines(numberedLines(c.lines, "x"));
        auto m = openMagazine(issue);
        Screen screen;
        screen.drawContentsScreen(*m, c.page, 0);
        EXPECT_EQ(readText(screen, 584, 3, 7, kHighlight), c.counter);
    }
}

TEST(ContentsScreen, CutsLinesToFortyCharactersButNotTheTitle) {
    // 60 characters go past the 40 of a column but end before the counter, which starts in cell
    // 73.
    const std::string longTitle(60, 'T');
    Issue issue;
    issue.title = text(longTitle + "\r\n");
    issue.contents = crlfLines({std::string(50, 'W')});
    auto m = openMagazine(issue);
    Screen screen;
    screen.drawContentsScreen(*m, 0, -1);
    EXPECT_EQ(readText(screen, 0, 3, 60, kHighlight), longTitle);
    // Reads one cell more than a column holds: the 41st must be empty though the line has 50
    // characters.
    EXPECT_EQ(readText(screen, 0, 82, 41, kNormal), padded(std::string(40, 'W'), 41));
}

TEST(ContentsScreen, BarInvertsTheWholeColumnWidthOfTheSelectedRow) {
    struct Case {
        int selected, left, top;
    };
    // With 21 lines a column: line 3 is row 3 on the left, line 25 row 4 on the right.
    for (const Case& c : {Case{3, 0, 82 + 16 * 3}, Case{25, 320, 82 + 16 * 4}}) {
        SCOPED_TRACE(c.selected);
        Issue issue;
        issue.contents = crlfLines(numberedLines(30, "Item "));
        auto m = openMagazine(issue);
        Screen screen;
        screen.drawContentsScreen(*m, 0, c.selected);

        const std::string label = contentsLine("Item " + std::to_string(c.selected), 0);
        // The bar inverts all 32 bits, so the ink to look for is ~kNormal, top byte included.
        EXPECT_EQ(readText(screen, c.left, c.top, 40, ~kNormal), label);
        // x 312 is the first pixel of the 40th cell, a space, whose rows 0 and 15
        // leave it uninked: background inside the bar is inverted too.
        EXPECT_EQ(pixel(screen, c.left, c.top), ~kBackground);
        EXPECT_EQ(pixel(screen, c.left + 312, c.top + 15), ~kBackground);
        // Just outside the bar: above, below and in the other column.
        EXPECT_EQ(pixel(screen, c.left + 312, c.top - 1), kBackground);
        EXPECT_EQ(pixel(screen, c.left + 312, c.top + 16), kBackground);
        // The same pixel row in the other column: x 320 starts the right column, x 312 is in the
        // last cell of the left one.
        EXPECT_EQ(pixel(screen, c.left == 0 ? 320 : 312, c.top + 15), kBackground);
    }
}

TEST(ArticleScreen, PagesShowTheirLinesAndLineNAfterTheLastBreak) {
    std::vector<std::string> lines;
    for (int i = 0; i < 42; ++i) lines.push_back("Line " + std::to_string(i));
    Bytes body = crlfLines(lines);
    body.insert(body.end(), {'E', 'n', 'd'});  // line 42 has no closing CR LF
    Issue issue;
    issue.contents = crlfLines({contentsLine("Heading", 0), contentsLine("The story", 6)});
    auto m = openMagazine(issue);
    TextBlock article(body.data(), static_cast<int32_t>(body.size()));
    Screen screen;

    struct Case {
        int page;
        const char* counter;
        std::string firstRow;
        int rows;
    };
    // An article has one column, so a page holds 21 lines. The 42 line breaks fill pages 0 and 1,
    // and 42 / 21 = 2 makes the unclosed "End" the only row of page 2.
    for (const Case& c : {Case{0, "000/002", "Line 0", 21}, Case{1, "001/002", "Line 21", 21},
                          Case{2, "002/002", "End", 1}}) {
        SCOPED_TRACE(c.page);
        // The screen is shared by all cases, so the empty rows of page 2 also show that drawing
        // wipes the full page drawn before it.
        screen.drawArticleScreen(*m, &article, 6, c.page);
        EXPECT_EQ(readText(screen, 584, 3, 7, kHighlight), c.counter);
        // The title is the contents line that names item 6; the empty 41st cell shows that its
        // item number is cut off.
        EXPECT_EQ(readText(screen, 0, 3, 41, kHighlight), padded(contentsLine("The story", 0), 41));
        EXPECT_EQ(readText(screen, 0, 82, 8, kNormal), padded(c.firstRow, 8));
        // The last row of the page must hold some text and the row after it none, which pins the
        // number of rows.
        EXPECT_NE(readText(screen, 0, 82 + 16 * (c.rows - 1), 8, kNormal), padded("", 8));
        EXPECT_EQ(readText(screen, 0, 82 + 16 * c.rows, 8, kNormal), padded("", 8));
    }
}

TEST(ArticleScreen, TitleIsTheLastMatchingContentsLineElseLineZero) {
    struct Case {
        int item;
        std::string title;
    };
    Issue issue;
    issue.contents = crlfLines({contentsLine("Contents", 0), contentsLine("First", 7),
                                contentsLine("Second", 7), contentsLine("Last one", 500)});
    auto m = openMagazine(issue);
    Bytes body = crlfLines({"Body"});
    Screen screen;
    for (const Case& c : {Case{7, "Second"}, Case{9, "Contents"}, Case{500, "Last one"}}) {
        SCOPED_TRACE(c.item);
        TextBlock article(body.data(), static_cast<int32_t>(body.size()));
        screen.drawArticleScreen(*m, &article, c.item, 0);
        EXPECT_EQ(readText(screen, 0, 3, 40, kHighlight), contentsLine(c.title, 0));
        EXPECT_EQ(readText(screen, 584, 3, 7, kHighlight), "000/000");
        EXPECT_EQ(readText(screen, 0, 82, 4, kNormal), "Body");
    }
}

TEST(ArticleScreen, RowsAreNotCutToFortyCharacters) {
    // 80 cells fill the width of the screen, so all 60 'a' and the first 20 'b' must show.
    const std::string row = std::string(60, 'a') + std::string(40, 'b');
    Bytes body = crlfLines({row});
    auto m = openMagazine(Issue{});
    TextBlock article(body.data(), static_cast<int32_t>(body.size()));
    Screen screen;
    screen.drawArticleScreen(*m, &article, 1, 0);
    EXPECT_EQ(readText(screen, 0, 82, 80, kNormal), row.substr(0, 80));
}

TEST(ArticleScreen, PictureItemsDrawOnlyTheBackground) {
    Bytes body = crlfLines({"Body"});
    auto m = openMagazine(Issue{});
    TextBlock article(body.data(), static_cast<int32_t>(body.size()));
    Screen screen;
    screen.drawArticleScreen(*m, &article, 501, 0);
    // Checks every pixel, so a title, a counter or a row of the body would fail the test.
    for (int n = 0; n < 640 * 480; ++n) ASSERT_EQ(screen.framebuffer[n], kBackground) << n;
}

TEST(Screens, MissingOrShortBackgroundSlotsReadAsZeros) {
    struct Case {
        const char* name;
        Bytes background, palette;
        uint32_t expected;
    };
    // The pixel checked is the last one, far past the 1000 bytes of the short picture, so its
    // index reads as 0. The short palette does contain entry 1, in its bytes 3 to 5, yet black is
    // expected: a palette that is too short counts as zeros as a whole.
    const Case cases[] = {
        {"short picture", Bytes(1000, 7), palette(), paletteColour(&kPalette[0])},
        {"empty picture", Bytes{}, palette(), paletteColour(&kPalette[0])},
        {"short palette", picture(1), Bytes(700, 63), 0},
        {"empty palette", picture(1), Bytes{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Issue issue;
        issue.background = c.background;
        issue.backgroundPalette = c.palette;
        issue.contents = crlfLines({contentsLine("Item", 6)});
        auto m = openMagazine(issue);
        Bytes body = crlfLines({"Body"});
        TextBlock article(body.data(), static_cast<int32_t>(body.size()));
        Screen screen;
        screen.drawContentsScreen(*m, 0, 0);
        EXPECT_EQ(pixel(screen, 639, 479), c.expected);
        screen.drawArticleScreen(*m, &article, 6, 0);
        EXPECT_EQ(pixel(screen, 639, 479), c.expected);
    }
}

TEST(TitleScreen, ShowsTheTitlePictureElseSlotZero) {
    Bytes titlePalette = palette();
    // Palette values are scaled by 4 on the way to the screen: 10, 20, 30 become 40, 80, 120,
    // which is 0x285078.
    titlePalette[3 * 9] = 10, titlePalette[3 * 9 + 1] = 20, titlePalette[3 * 9 + 2] = 30;
    Issue withPicture;
    // The picture comes first and its palette in the slot after it.
    withPicture.extra = {picture(9), titlePalette};
    auto m = openMagazine(withPicture);
    Screen screen;
    screen.drawTitleScreen(*m);
    EXPECT_EQ(pixel(screen, 0, 0), 0x00285078u);
    EXPECT_EQ(pixel(screen, 639, 479), 0x00285078u);

    auto plain = openMagazine(Issue{});
    // Drawn over the title picture of the first issue, so the fallback has to replace the whole
    // frame.
    screen.drawTitleScreen(*plain);
    EXPECT_EQ(pixel(screen, 0, 3), kBackground);
    EXPECT_EQ(pixel(screen, 639, 479), kBackground);
}

TEST(HelpOverlay, IsASolidCentredBoxThatHidesTheScreenBehindIt) {
    const Bytes glyphs = font();
    const BitmapFont issueFont(glyphs.data(), static_cast<int32_t>(glyphs.size()));
    // A colour the box itself must not use, since the scan below takes any pixel that differs from
    // it as part of the box.
    constexpr uint32_t kBehind = 0x00ABCDEF;
    std::vector<uint32_t> frame(kScreenPixels, kBehind);
    const std::vector<std::string> lines = {"Keys", "Enter   open", "M       music"};
    drawHelpOverlay(issueFont, lines, frame);

    // The limits start crossed over, so the first changed pixel sets all four. If nothing is
    // drawn, left stays 640 and right -1, and the ASSERT_LT after the scan fails.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (frame[y * 640 + x] == kBehind) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_LT(left, right);
    // Equal margins make the two edges add up to the last coordinate: a box from x 100 to 539
    // gives 639.
    EXPECT_EQ(left + right, 639);  // centred
    EXPECT_EQ(top + bottom, 479);
    // Inside the box nothing of the screen is left, not even in the gaps of the glyphs.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) ASSERT_NE(frame[y * 640 + x], kBehind) << x << "," << y;
    }
}
