/*
 * Presses keys on reader sessions opened from small issues built in memory, and checks the state,
 * selection, pages and reports that result. Most tests open a session, send keys through press,
 * which runs navigate once per key, and then read the session's navigation fields. The key table
 * and quit flag belong to the test fixture, except in one test that uses the global ones. Tests
 * that need a pass report, or more than one key down, fill the key table and call navigate
 * themselves.
 */
#include "app/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/reader_session.h"
#include "magazine/magazine.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;

namespace {

// Unscoped on purpose of use: the values index the key table directly.
enum Key {
    L = kVkLeft,
    R = kVkRight,
    U = kVkUp,
    D = kVkDown,
    Ent = kVkReturn,
    Esc = kVkEscape,
    S = kVkS
};

// Contents with headings at 0, 2, 20-22 and 50; item 6 is a 42-line article,
// item 7 an empty slot, line 41 the picture item 508; other items have no slot.
std::vector<std::string> contentsLines() {
    std::vector<std::string> lines;
    for (int n = 0; n <= 50; ++n) {
        int item = 100 + n;
        if (n == 0 || n == 2 || (n >= 20 && n <= 22) || n == 50) item = 0;
        if (n == 1) item = 6;
        if (n == 3) item = 7;
        if (n == 41) item = 508;
        lines.push_back(contentsLine("Line " + std::to_string(n), item));
    }
    return lines;
}

// Long enough for three article pages: pressing Right repeatedly stops at page 2.
Bytes fortyTwoLines() {
    std::vector<std::string> lines(42, "text");
    return crlfLines(lines);
}

std::unique_ptr<ReaderSession> openFixture() {
    Issue issue;
    issue.contents = crlfLines(contentsLines());
    // Picture item 508 is served by slot 8, whose bytes are no GIF, so opening it exercises a
    // failed decode.
    issue.extra = {fortyTwoLines(), {}, text("not a GIF")};  // slots 6, 7, 8
    return openSession(issue);
}

class NavigationTest : public ::testing::Test {
  protected:
    // The tests' own key table and quit flag, fresh for each test.
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;

    // Whether the last key pressed asks for the screen to be drawn again (with
    // none, whether the session's frame must be).
    bool redraw = false;

    // One navigate per key, each key down alone, as a pass runs it after
    // drawing.
    void press(ReaderSession& s, const std::vector<Key>& keys) {
        // Covers an empty key list, where navigate never runs and this value is the one the test
        // sees.
        redraw = s.frame.redraw;
        for (const Key key : keys) {
            // Nothing here releases the key again; navigate clears it, which is what keeps the
            // next key alone in the table.
            keyDown[key] = 1;
            redraw = navigate(s.magazine, s.navigation, keyDown, quit);
        }
    }
};

}  // namespace

TEST_F(NavigationTest, KeySequences) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        ReaderState state;
        int selected, contentsPage, articlePage, dirty, quit;
    };
    using RS = ReaderState;
    const Case cases[] = {
        {"start on the first item", {}, RS::Title, 1, 0, 0, 1, 0},
        {"enter on title", {Ent}, RS::Contents, 1, 0, 0, 1, 0},
        {"escape on title", {Esc}, RS::Contents, 1, 0, 0, 1, 0},
        {"right on title redraws", {R}, RS::Title, 1, 0, 0, 1, 0},
        {"up on title does nothing", {U}, RS::Title, 1, 0, 0, 0, 0},
        {"up on the first item", {Ent, U}, RS::Contents, 1, 0, 0, 1, 0},
        {"down skips a heading", {Ent, D}, RS::Contents, 3, 0, 0, 1, 0},
        {"left in the first column", {Ent, L}, RS::Contents, 1, 0, 0, 1, 0},
        {"right onto headings moves on", {Ent, R}, RS::Contents, 23, 0, 0, 1, 0},
        {"up over headings", {Ent, R, U}, RS::Contents, 19, 0, 0, 1, 0},
        {"line 41 is on page 0", {Ent, R, R, U, U, U}, RS::Contents, 41, 0, 0, 1, 0},
        {"line 42 is on page 1", {Ent, R, R, U, U}, RS::Contents, 42, 1, 0, 1, 0},
        {"left back a column", {Ent, R, R, L}, RS::Contents, 23, 0, 0, 1, 0},
        {"right past the end: last item", {Ent, R, R, R}, RS::Contents, 49, 1, 0, 1, 0},
        {"down on the last item", {Ent, R, R, R, D}, RS::Contents, 49, 1, 0, 1, 0},
        {"s on contents does nothing", {Ent, S}, RS::Contents, 1, 0, 0, 0, 0},
        {"escape on contents quits", {Ent, Esc}, RS::Contents, 1, 0, 0, 1, 1},
        {"enter opens an article", {Ent, Ent}, RS::Article, 1, 0, 0, 1, 0},
        {"right to the last page", {Ent, Ent, R, R, R}, RS::Article, 1, 0, 2, 1, 0},
        {"left on page 0", {Ent, Ent, L}, RS::Article, 1, 0, 0, 1, 0},
        {"enter starts again", {Ent, Ent, R, Ent}, RS::Article, 1, 0, 0, 1, 0},
        {"up on article does nothing", {Ent, Ent, U}, RS::Article, 1, 0, 0, 0, 0},
        {"escape from article", {Ent, Ent, R, Esc}, RS::Contents, 1, 0, 1, 1, 0},
        {"empty article has one page", {Ent, D, Ent, R}, RS::Article, 3, 0, 0, 1, 0},
        {"picture item", {Ent, R, R, U, U, U, Ent}, RS::Picture, 41, 0, 0, 1, 0},
        {"enter on picture", {Ent, R, R, U, U, U, Ent, Ent}, RS::Picture, 41, 0, 0, 1, 0},
        {"left on picture redraws", {Ent, R, R, U, U, U, Ent, L}, RS::Picture, 41, 0, 0, 1, 0},
        {"escape from picture", {Ent, R, R, U, U, U, Ent, Esc}, RS::Contents, 41, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is shared by all cases of this test, so the case that quits would otherwise
        // spoil the ones after it.
        quit = 0;
        auto s = openFixture();
        press(*s, c.keys);
        EXPECT_EQ(s->navigation.state, c.state);
        EXPECT_EQ(s->navigation.selectedLine, c.selected);
        EXPECT_EQ(s->navigation.contentsPage, c.contentsPage);
        EXPECT_EQ(s->navigation.articlePage, c.articlePage);
        EXPECT_EQ(redraw, c.dirty != 0);
        EXPECT_EQ(quit, c.quit);
    }
}

TEST_F(NavigationTest, OpeningSetsTheItemAndItsText) {
    auto s = openFixture();
    press(*s, {Ent, Ent});
    EXPECT_EQ(s->navigation.currentItem, 6);
    ASSERT_NE(s->navigation.article, nullptr);
    EXPECT_EQ(s->navigation.article->countLines(), 42);

    press(*s, {Esc, R, R, U, U, U, Ent});
    EXPECT_EQ(s->navigation.currentItem, 508);
    EXPECT_EQ(s->navigation.article->countLines(), 42);  // a picture leaves the article open
}

TEST_F(NavigationTest, OnlyTheFirstOfTwoKeysActsAndBothAreCleared) {
    auto s = openFixture();
    press(*s, {Ent, D});
    keyDown[kVkUp] = 1;
    keyDown[kVkDown] = 1;
    navigate(s->magazine, s->navigation, keyDown, quit);
    EXPECT_EQ(s->navigation.selectedLine, 1);
    EXPECT_EQ(keyDown[kVkUp], 0);
    EXPECT_EQ(keyDown[kVkDown], 0);
}

// The desktop reader's loop runs on the global table and flag.
TEST_F(NavigationTest, TheGlobalKeyTableAndQuitFlagDriveThePass) {
    auto s = openFixture();
    // The globals outlive a test, so they are reset before use, and the quit flag again at the
    // end.
    clearKeys(g_keyDown);
    g_quit = 0;
    g_keyDown[kVkReturn] = 1;
    readerPass(*s, g_keyDown, g_quit);  // draws the title, then Enter goes to the contents
    EXPECT_EQ(s->navigation.state, ReaderState::Contents);
    EXPECT_EQ(g_keyDown[kVkReturn], 0);
    g_keyDown[kVkEscape] = 1;
    navigate(s->magazine, s->navigation, g_keyDown, g_quit);
    EXPECT_EQ(g_quit, 1);
    g_quit = 0;
}

TEST_F(NavigationTest, ContentsWithoutItemsKeepsTheSelectionAndOpensNothing) {
    Issue issue;
    issue.contents = crlfLines({"Heading", "", "Another heading"});
    auto s = openSession(issue);
    press(*s, {Ent, D, R, L, U, Ent});
    EXPECT_EQ(s->navigation.state, ReaderState::Contents);
    EXPECT_EQ(s->navigation.selectedLine, 0);
    EXPECT_EQ(s->navigation.article, nullptr);
    EXPECT_EQ(quit, 0);
}

// Reading a contents line blanks its NUL bytes in place, so a NUL put in a line
// after the issue opened shows whether the item-line search read it since.
TEST_F(NavigationTest, ContentsWithoutItemLinesIsSearchedOnlyWhenAKeyActs) {
    Issue issue;
    issue.contents = crlfLines({"Heading", "Sub-heading", "Another heading"});
    auto s = openSession(issue);
    // Set directly, because getting here by Enter would already be a key that acts.
    s->navigation.state = ReaderState::Contents;
    const TextBlock& text = *s->magazine.contents->textBlock;
    const auto nul = std::find(text.text, text.text + text.length, uint8_t{'-'});
    ASSERT_NE(nul, text.text + text.length);
    *nul = 0;

    // Three passes with no key down, as when the reader idles.
    for (int frame = 0; frame < 3; ++frame) navigate(s->magazine, s->navigation, keyDown, quit);
    EXPECT_EQ(*nul, 0) << "searched without a key";
    EXPECT_EQ(s->navigation.selectedLine, 0);
    EXPECT_EQ(s->navigation.contentsPage, 0);

    press(*s, {D});
    EXPECT_EQ(*nul, ' ') << "not searched after a key";
    EXPECT_EQ(s->navigation.selectedLine, 0);
    EXPECT_EQ(s->navigation.contentsPage, 0);
}

TEST_F(NavigationTest, ItemFiveHundredOpensAsAnArticle) {
    Issue issue;
    // The upper edge of the article numbers: 500 still opens as an article, while 508 in the other
    // fixture is a picture.
    issue.contents = crlfLines({contentsLine("Last article", 500)});
    auto s = openSession(issue);
    press(*s, {Ent, Ent});
    EXPECT_EQ(s->navigation.state, ReaderState::Article);
    EXPECT_EQ(s->navigation.currentItem, 500);
}

TEST_F(NavigationTest, SHandsOverTheArticleBytesAsTheyStand) {
    Issue issue;
    issue.contents = crlfLines({contentsLine("Story", 6)});
    // The length is given explicitly because the text holds NUL bytes, at which a plain C string
    // would end.
    issue.extra = {text(std::string("ab\0c\r\nxy\0z", 10))};
    auto s = openSession(issue);

    press(*s, {Ent, Ent});
    char line[200];
    s->navigation.article->getLine(0, line,
                                   sizeof line);  // as drawing does: the NUL becomes a space
    keyDown[kVkS] = 1;
    PassReport report;
    // Saving changes nothing on the screen, so no redraw is asked for.
    EXPECT_FALSE(navigate(s->magazine, s->navigation, keyDown, quit, &report));

    ASSERT_TRUE(report.save.has_value());
    // The item number is padded to three digits: 6 becomes 006.
    EXPECT_EQ(report.save->name, "cikk_006.txt");
    EXPECT_EQ(std::string(report.save->bytes.begin(), report.save->bytes.end()),
              std::string("ab c\r\nxy\0z", 10));
    EXPECT_FALSE(report.picture.has_value());
    EXPECT_EQ(s->navigation.state, ReaderState::Article);
    EXPECT_EQ(articleFile(s->navigation)->name, "cikk_006.txt");

    // Not on an article: nothing to save, nothing reported.
    press(*s, {Esc});
    EXPECT_FALSE(articleFile(s->navigation).has_value());
    keyDown[kVkS] = 1;
    PassReport none;
    navigate(s->magazine, s->navigation, keyDown, quit, &none);
    EXPECT_FALSE(none.save.has_value());
}

TEST_F(NavigationTest, EnterOnAPictureReportsItsDecode) {
    auto s = openFixture();
    press(*s, {Ent});
    // Selecting the line directly replaces the walk R, R, U, U, U used by the key sequences.
    s->navigation.selectedLine = 41;  // item 508: slot 8 holds no GIF
    keyDown[kVkReturn] = 1;
    PassReport report;
    navigate(s->magazine, s->navigation, keyDown, quit, &report);
    // The state changes to Picture even though the decode fails; the failure shows only in the
    // report.
    EXPECT_EQ(s->navigation.state, ReaderState::Picture);
    ASSERT_TRUE(report.picture.has_value());
    EXPECT_FALSE(report.picture->ok);
    EXPECT_TRUE(giflibErrorLine(*report.picture).has_value());
    EXPECT_FALSE(report.save.has_value());
}
