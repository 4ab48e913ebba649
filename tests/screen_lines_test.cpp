#include "app/screen_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "magazine/palette_colour.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;

namespace {

// Contents of 30 lines: a heading on 0, item 6 (a 25-line article) on 1, the
// picture item 508 on 2, then items 100 and on; line 25 (in the right column)
// names item 6 again, so the article's title is "R\x82sz" ("Rész" in cp852).
std::unique_ptr<ReaderSession> openScreenLinesIssue() {
    std::vector<std::string> lines;
    for (int n = 0; n < 30; ++n) {
        int item = 100 + n;
        if (n == 0) item = 0;
        if (n == 1 || n == 25) item = 6;
        if (n == 2) item = 508;
        lines.push_back(contentsLine(n == 25 ? "  R\x82sz" : "Line " + std::to_string(n), item));
    }
    std::vector<std::string> article;
    for (int n = 0; n < 25; ++n) article.push_back("row " + std::to_string(n) + "\t`chend");
    Issue issue;
    issue.contents = crlfLines(lines);
    issue.extra = {crlfLines(article)};
    return openSession(issue);
}

const CodePageTable& cp852() { return *CodePageTable::known("cp852"); }

}  // namespace

TEST(ScreenLinesTest, TitleScreenHasTheIssueTitleAndNoLines) {
    auto session = openScreenLinesIssue();
    const ScreenLines screen = ScreenLines::of(session->magazine, session->navigation, cp852());
    EXPECT_EQ(screen.state, ReaderState::Title);
    EXPECT_EQ(screen.title, "Zephyrine 7.");
    EXPECT_EQ(screen.page, 1);
    EXPECT_EQ(screen.pages, 1);
    EXPECT_TRUE(screen.lines.empty());
}

TEST(ScreenLinesTest, ContentsLinesStandInTheirCellsWithTheSelectionCurrent) {
    auto session = openScreenLinesIssue();
    Navigation& navigation = session->navigation;
    navigation.state = ReaderState::Contents;
    navigation.selectedLine = 25;
    const Magazine& magazine = session->magazine;
    const ScreenLines screen = ScreenLines::of(session->magazine, navigation, cp852());
    EXPECT_EQ(screen.title, "Zephyrine 7.");
    EXPECT_EQ(screen.page, 1);
    EXPECT_EQ(screen.pages, 1);
    ASSERT_EQ(screen.lines.size(), 30U);
    const int perColumn = magazine.linesPerColumn;
    for (int n = 0; n < 30; ++n) {
        const ScreenLines::Line& line = screen.lines[static_cast<size_t>(n)];
        SCOPED_TRACE(n);
        EXPECT_EQ(line.x, magazine.textLeft + (n < perColumn ? 0 : 320));
        EXPECT_EQ(line.y, magazine.textTop + 16 * (n % perColumn));
        EXPECT_EQ(line.current, n == 25);
    }
    // The item number after column 40 never shows; the blanks before it are cut.
    EXPECT_EQ(screen.lines[0].text, "Line 0");
    EXPECT_EQ(screen.lines[0].item, 0);
    EXPECT_EQ(screen.lines[2].item, 508);
    EXPECT_EQ(screen.lines[25].text, "  Rész");
    EXPECT_EQ(screen.lines[25].item, 6);
}

TEST(ScreenLinesTest, ArticleShowsOnlyTheLinesOfItsPage) {
    auto session = openScreenLinesIssue();
    Navigation& navigation = session->navigation;
    ASSERT_FALSE(openItem(session->magazine, navigation, 6).has_value());
    ASSERT_EQ(navigation.state, ReaderState::Article);
    const Magazine& magazine = session->magazine;

    ScreenLines first = ScreenLines::of(session->magazine, navigation, cp852());
    EXPECT_EQ(first.title, "Rész");
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(first.pages, 2);
    ASSERT_EQ(first.lines.size(), static_cast<size_t>(magazine.linesPerColumn));
    // The TAB moves the pen to the next 64-pixel stop; the highlight code is no text.
    EXPECT_EQ(first.lines[3].text, "row 3   end");

    navigation.articlePage = 1;
    const ScreenLines second = ScreenLines::of(session->magazine, navigation, cp852());
    EXPECT_EQ(second.page, 2);
    // Lines 21 to 24, and the empty text after the last CR LF.
    ASSERT_EQ(second.lines.size(), 5U);
    EXPECT_EQ(second.lines[0].text, "row 21  end");
    EXPECT_EQ(second.lines[0].x, magazine.textLeft);
    EXPECT_EQ(second.lines[0].y, magazine.textTop);
    EXPECT_EQ(second.lines[3].y, magazine.textTop + 48);
    EXPECT_EQ(second.lines[4].text, "");
}

TEST(ScreenLinesTest, PictureHasItsTitleAndNoLines) {
    auto session = openScreenLinesIssue();
    Navigation& navigation = session->navigation;
    navigation.state = ReaderState::Picture;
    navigation.currentItem = 508;
    const ScreenLines screen = ScreenLines::of(session->magazine, navigation, cp852());
    EXPECT_EQ(screen.title, "Line 2");
    EXPECT_TRUE(screen.lines.empty());
}

// The colours each line carries are those the frame shows it in: the text
// colour on the background's colour behind it (the fixture's background is
// palette entry 1 everywhere), both inverted under the selection bar.
TEST(ScreenLinesTest, LinesCarryTheColoursTheFrameShowsThemIn) {
    auto session = openScreenLinesIssue();
    Navigation& navigation = session->navigation;
    const Magazine& magazine = session->magazine;
    const uint8_t entryOne[3] = {1, 0, 62};
    const uint32_t behind = paletteColour(entryOne);
    navigation.state = ReaderState::Contents;
    navigation.selectedLine = 25;
    const ScreenLines contents = ScreenLines::of(session->magazine, navigation, cp852());
    EXPECT_EQ(contents.titleColour, magazine.highlightColour());
    EXPECT_EQ(contents.titleBackground, behind);
    EXPECT_EQ(contents.lines[0].colour, magazine.normalColour());
    EXPECT_EQ(contents.lines[0].background, behind);
    EXPECT_EQ(contents.lines[25].colour, ~magazine.normalColour() & 0xFFFFFFU);
    EXPECT_EQ(contents.lines[25].background, ~behind & 0xFFFFFFU);

    navigation.state = ReaderState::Article;
    navigation.currentItem = 6;
    navigation.articlePage = 0;
    const ScreenLines article = ScreenLines::of(session->magazine, navigation, cp852());
    ASSERT_FALSE(article.lines.empty());
    EXPECT_EQ(article.titleBackground, behind);
    // The plain "row N" weighs as much as the highlighted "hend" after it or more.
    for (const ScreenLines::Line& line : article.lines) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(line.colour, magazine.normalColour());
        EXPECT_EQ(line.background, behind);
    }
}
