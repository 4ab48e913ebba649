// Clicks and taps: the contents line under a frame point, what each pointer
// input means on each screen, and a click on the contents opening the item
// under it (and nothing where there is none).
#include "app/pointer_input.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "magazine/magazine.h"
#include "screens/contents_columns.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;

namespace {

TEST(PointerInput, TheContentsLineUnderAPointIsTheOneItsBarCovers) {
    // The usual layout: 21 rows a column from y 82, 51 lines.
    const ContentsColumns usual{.textTop = 82, .perColumn = 21, .lineCount = 51};
    ContentsColumns secondPage = usual;
    secondPage.page = 1;
    ContentsColumns short5 = usual;
    short5.lineCount = 5;
    ContentsColumns shifted = usual;
    // Moves both columns: the left one then starts at x 8 and the right one at 328.
    shifted.textLeft = 8;
    const ContentsColumns compact{.textTop = 28, .perColumn = 24, .lineCount = 100};
    struct Case {
        const char* what;
        ContentsColumns columns;
        ScreenPoint point;
        std::optional<int32_t> line;
    };
    const std::vector<Case> cases = {
        {"the first line's top left", usual, {0, 82}, 0},
        {"the first line's bottom right", usual, {319, 97}, 0},
        {"the second row", usual, {0, 98}, 1},
        {"the right column's first line", usual, {320, 82}, 21},
        {"the right column's last line", usual, {639, 82 + 16 * 21 - 1}, 41},
        {"the title line above the rows", usual, {10, 81}, std::nullopt},
        {"below the last row", usual, {10, 82 + 16 * 21}, std::nullopt},
        {"page 1's left column", secondPage, {0, 82}, 42},
        {"page 1's right column past the last line", secondPage, {320, 82}, std::nullopt},
        {"past a short contents' last line", short5, {0, 82 + 16 * 5}, std::nullopt},
        {"a short contents' right column", short5, {320, 82}, std::nullopt},
        {"left of a shifted text", shifted, {7, 82}, std::nullopt},
        {"a shifted text's first column", shifted, {8, 82}, 0},
        {"a shifted text's right column", shifted, {328, 82}, 21},
        {"a compact layout's last row", compact, {0, 28 + 16 * 23}, 23},
        {"a compact layout's right column", compact, {320, 28}, 24},
        {"no rows at all", ContentsColumns{.lineCount = 5}, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contentsLineAt(c.columns, c.point), c.line) << c.what;
    }
}

TEST(PointerInput, EachInputMeansOneNavigationActionOnEachScreen) {
    using enum ReaderState;
    // Neighbouring points on either side of the middle of a frame 640 wide, so the cases also fix
    // where the left half ends.
    const std::optional<ScreenPoint> left = ScreenPoint{319, 200};
    const std::optional<ScreenPoint> right = ScreenPoint{320, 200};
    // Left empty: a pointer input that hit no point of the frame.
    const std::optional<ScreenPoint> outside;
    struct Case {
        ReaderState state;
        Action input;
        std::optional<ScreenPoint> point;
        Action meaning;
    };
    // pointerMeaning gets only the screen and the input, not the contents, so a click at any frame
    // point of the contents means Open here. Whether an item lies there is settled by mapPointer,
    // tested below. Back from an article needs no point, while a move does, since the half of the
    // frame chooses its direction.
    const std::vector<Case> cases = {
        {Title, Action::Click, left, Action::Open},
        {Title, Action::Click, outside, Action::Open},  // anywhere on the title
        {Title, Action::ClickBack, left, Action::None},
        {Contents, Action::Click, left, Action::Open},
        {Contents, Action::Click, outside, Action::None},
        {Contents, Action::ClickBack, right, Action::None},  // never quits
        {Article, Action::Click, right, Action::MoveRight},
        {Article, Action::Click, left, Action::MoveLeft},
        {Article, Action::Click, outside, Action::None},
        {Article, Action::ClickBack, outside, Action::Back},
        {Picture, Action::Click, right, Action::MoveRight},
        {Picture, Action::Click, left, Action::MoveLeft},
        {Picture, Action::ClickBack, left, Action::Back},
        {Article, Action::Open, right, Action::None},  // not a pointer input
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointerMeaning(c.state, {c.input, c.point}), c.meaning)
            << "screen " << static_cast<int>(c.state) << ", input " << static_cast<int>(c.input)
            << ", point " << (c.point ? std::to_string(c.point->x) : "none");
    }
}

// Contents with headings on lines 0, 2 and 21 (the right column's first row);
// line 1 is the article item 6, line 3 the picture item 506, and line 23 item 7.
std::unique_ptr<ReaderSession> pointerFixture() {
    std::vector<std::string> lines;
    for (int n = 0; n < 30; ++n) {
        int item = 0;
        if (n == 1) item = 6;
        if (n == 3) item = 506;
        if (n == 23) item = 7;
        lines.push_back(contentsLine("Line " + std::to_string(n), item));
    }
    Issue issue;
    issue.contents = crlfLines(lines);
    // Slot 6 serves both item 6 and item 506. It holds text and no GIF, which is enough here
    // because the tests look at the state and the item, not at the pixels.
    issue.extra = {crlfLines({"first"}), crlfLines({"second"})};  // slots 6 and 7
    return openSession(issue);
}

// Follows a click the whole way: mapPointer turns it into an action, the action's key is set in
// the table, and navigate acts on that key. navigate is not given the point, so mapPointer must
// already have moved the selection to the clicked line.
TEST(PointerInput, AClickOnTheContentsOpensTheItemUnderItAndNothingElse) {
    struct Case {
        const char* what;
        std::optional<ScreenPoint> point;
        ReaderState state;  // after the pass
        int32_t selectedLine;
        int32_t currentItem;
    };
    // Row k's band runs from y 82 + 16k.
    const std::vector<Case> cases = {
        {"the article on line 1", ScreenPoint{100, 98}, ReaderState::Article, 1, 6},
        {"the picture on line 3", ScreenPoint{300, 130}, ReaderState::Picture, 3, 506},
        {"line 23, the right column's third row", ScreenPoint{400, 114}, ReaderState::Article, 23,
         7},
        {"the heading on line 2", ScreenPoint{100, 114}, ReaderState::Contents, 1, 0},
        {"the heading on line 21", ScreenPoint{330, 82}, ReaderState::Contents, 1, 0},
        {"below the last line", ScreenPoint{100, 82 + 16 * 10}, ReaderState::Contents, 1, 0},
        {"the title line", ScreenPoint{100, 10}, ReaderState::Contents, 1, 0},
        {"outside the frame", std::nullopt, ReaderState::Contents, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case, because a click that opens something changes the selection,
        // the state and the current item.
        std::unique_ptr<ReaderSession> session = pointerFixture();
        Navigation& navigation = session->navigation;
        navigation.state = ReaderState::Contents;
        ASSERT_EQ(navigation.selectedLine, 1);
        std::array<uint8_t, 256> keys{};
        int32_t quit = 0;
        const Action meaning = mapPointer(session->magazine, navigation, {Action::Click, c.point});
        // With no meaning the table stays empty, but navigate still runs, to show that such a pass
        // changes nothing.
        if (meaning != Action::None) keys[actionVirtualKey(meaning)] = 1;
        navigate(session->magazine, navigation, keys, quit);
        EXPECT_EQ(navigation.state, c.state);
        EXPECT_EQ(navigation.selectedLine, c.selectedLine);
        EXPECT_EQ(navigation.currentItem, c.currentItem);
        EXPECT_EQ(quit, 0);
    }
}

// Whatever a button means, it is one of the navigation's own keys or nothing,
// so that no pointer press is left for a later key to meet.
TEST(PointerInput, EveryPointerButtonMeansANavigationKeyOrNothingOnEveryScreen) {
    for (const ReaderState state :
         {ReaderState::Title, ReaderState::Contents, ReaderState::Article, ReaderState::Picture}) {
        for (const ActionKey& button : actionKeys()) {
            // Keyboard keys are passed over; only the rows that stand for pointer buttons go
            // through mapPointer.
            if (!button.pointerButton()) continue;
            std::unique_ptr<ReaderSession> session = pointerFixture();
            session->navigation.state = state;
            // The point (10, 10) is inside the frame but above the first contents row at y 82, so
            // on the contents a click finds no line.
            const Action meaning = mapPointer(session->magazine, session->navigation,
                                              {button.action, ScreenPoint{10, 10}});
            // A rank other than 0 is what marks an action as one of the navigation's own. An
            // action with rank 0 would set a key that navigate does not take.
            EXPECT_TRUE(meaning == Action::None || actionRow(meaning).rank != 0)
                << static_cast<int>(state) << " " << button.virtualKey;
        }
    }
}

}  // namespace
