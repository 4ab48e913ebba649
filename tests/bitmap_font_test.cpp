/*
 * Draws text with drawText into a patterned frame and compares it, pixel for pixel, with a second
 * frame painted here from a list of expected cells. Both frames start from the same background, so
 * a missing stroke shows as clearly as a stray write. The cells are worked out by hand from the
 * control codes in the text, which keeps the expected picture independent of the parser being
 * tested. The cases vary the text, the start position and how many font bytes exist; the final
 * test checks only the byte count BitmapFont keeps.
 */
#include "magazine/bitmap_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "screens/text_painter.h"
#include "support/fixtures.h"

using namespace std::string_literals;

namespace {

// Frames are row-major arrays of this many 32-bit pixels, so pixel (x, y) is at y * kScreenWidth +
// x.
constexpr int32_t kPixels = kScreenWidth * kScreenHeight;

// A background in which every pixel differs from its neighbours and from both
// colours, so that a pixel written where it should not be is seen.
std::unique_ptr<uint32_t[]> background() {
    auto frame = std::make_unique<uint32_t[]>(kPixels);
    // The index fills the low bits under a fixed top byte: pixel 5 becomes 0x01000005. Values stay
    // distinct as long as kPixels is no more than 0x1000000.
    for (int32_t i = 0; i < kPixels; ++i) frame[i] = 0x01000000u | static_cast<uint32_t>(i);
    return frame;
}

// One glyph cell as the text should draw it.
struct Cell {
    // Top left corner of the 8 by 16 cell; it may lie off the screen, in which case just the
    // visible part is painted.
    int32_t x;
    int32_t y;
    uint8_t glyph;
    bool highlight = false;
    bool underline = false;
};

// Paints the cells pixel by pixel into a background, from the glyphs that
// `available` bytes of `font` hold: the picture drawText must produce.
std::unique_ptr<uint32_t[]> expectedFrame(const std::vector<Cell>& cells,
                                          const fixtures::Bytes& font, int64_t available) {
    auto frame = background();
    for (const Cell& cell : cells) {
        // Glyph g takes bytes 16g to 16g + 15 and counts as present only when whole. 'A' is 65, so
        // it needs 16 * 66 = 1056 bytes; with 1055 it has no ink.
        const bool hasGlyph = 16 * (int64_t{cell.glyph} + 1) <= available;
        for (int r = 0; r < 16; ++r) {
            for (int k = 0; k < 8; ++k) {
                // One byte per row, with bit 7 as the leftmost pixel. hasGlyph comes first so that
                // an absent glyph is not looked up.
                const bool ink = hasGlyph && (font[16 * cell.glyph + r] >> (7 - k) & 1);
                // Widened before adding, so a cell near the int32_t limits cannot overflow.
                const int64_t x = int64_t{cell.x} + k;
                const int64_t y = int64_t{cell.y} + r;
                // The underline fills row 13 across the full cell width, even under a space or an
                // absent glyph. Pixels with neither ink nor underline keep the background.
                if (!(ink || (cell.underline && r == 13))) continue;
                // Clipping is per pixel: a cell at x = -4 loses columns 0 to 3 and shows columns 4
                // to 7 at x = 0 to 3.
                if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) continue;
                frame[y * kScreenWidth + x] =
                    cell.highlight ? fixtures::kHighlightInk : fixtures::kTextInk;
            }
        }
    }
    return frame;
}

// Compares whole frames and names the first differing pixel.
::testing::AssertionResult sameFrame(const uint32_t* actual, const uint32_t* expected) {
    for (int32_t i = 0; i < kPixels; ++i) {
        if (actual[i] != expected[i]) {
            // std::hex comes after the coordinates, so these print in decimal and the pixel values
            // in hex.
            return ::testing::AssertionFailure()
                   << "pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << ") is 0x"
                   << std::hex << actual[i] << ", expected 0x" << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

struct DrawCase {
    const char* name;
    int32_t x;
    int32_t y;
    // Passed on through c_str(), so the text ends at its first NUL. A text ending in `c therefore
    // expects glyph 0, the terminator, as the character after the code.
    std::string text;
    std::vector<Cell> cells;
};

}  // namespace

// The pen moves 8 pixels per glyph and 16 per LF. TAB goes to the next multiple of 64 strictly
// past the pen: 60 gives 64, 64 gives 128, -8 gives 0.
TEST(BitmapFont, DrawText) {
    // One glyph's advance of 8 from here exceeds int32_t, so a 32-bit pen would overflow, and a
    // wrapped one could bring text back onto the screen.
    constexpr int32_t kFar = std::numeric_limits<int32_t>::max() - 4;
    constexpr int32_t kNear = std::numeric_limits<int32_t>::min();
    // Cells: x, y, glyph, highlight colour, underline.
    // clang-format off
    const std::vector<DrawCase> cases = {
        {"empty text", 100, 100, "", {}},
        {"plain text in the normal colour", 100, 40, "AB", {{100, 40, 'A'}, {108, 40, 'B'}}},
        {"upper glyphs", 0, 0, "\xC9\xFF", {{0, 0, 0xC9}, {8, 0, 0xFF}}},
        {"CR returns to the call's x", 100, 40, "AB\rX",
         {{100, 40, 'A'}, {108, 40, 'B'}, {100, 40, 'X'}}},
        {"LF moves down only", 100, 40, "A\nB", {{100, 40, 'A'}, {108, 56, 'B'}}},
        {"CR LF starts the next line", 100, 40, "A\r\nB", {{100, 40, 'A'}, {100, 56, 'B'}}},
        {"TAB at 0", 0, 0, "\tA", {{64, 0, 'A'}}},
        {"TAB at 60", 60, 0, "\tA", {{64, 0, 'A'}}},
        {"TAB at 64", 64, 0, "\tA", {{128, 0, 'A'}}},
        {"TAB at 328", 328, 0, "\tA", {{384, 0, 'A'}}},
        {"TAB after a glyph", 0, 0, "A\tB", {{0, 0, 'A'}, {64, 0, 'B'}}},
        {"TAB left of the screen", -8, 0, "\tA", {{0, 0, 'A'}}},
        {"highlight then normal", 10, 10, "`chX`cnY", {{10, 10, 'X', true}, {18, 10, 'Y'}}},
        {"colour persists to the end", 10, 10, "`chXY",
         {{10, 10, 'X', true}, {18, 10, 'Y', true}}},
        {"`ch before u draws the u", 10, 10, "`chu", {{10, 10, 'u', true}}},
        {"underline toggles", 10, 10, "`uAB`uD",
         {{10, 10, 'A', false, true}, {18, 10, 'B', false, true}, {26, 10, 'D'}}},
        {"underlined space", 10, 10, "`u `u", {{10, 10, ' ', false, true}}},
        {"underline in the current colour", 10, 10, "`u`chA`cnB",
         {{10, 10, 'A', true, true}, {18, 10, 'B', false, true}}},
        {"TAB gap is not underlined", 0, 0, "`uA\tB",
         {{0, 0, 'A', false, true}, {64, 0, 'B', false, true}}},
        {"`cq draws q", 10, 10, "`cq", {{10, 10, 'q'}}},
        {"`cqu toggles underline only", 10, 10, "`cquA", {{10, 10, 'A', false, true}}},
        {"`cqu twice", 10, 10, "`cqu`cxuA", {{10, 10, 'A'}}},
        {"`c with a control byte draws its glyph", 10, 10, "`c\rA`c\nB`c\tC",
         {{10, 10, '\r'}, {18, 10, 'A'}, {26, 10, '\n'}, {34, 10, 'B'}, {42, 10, '\t'},
          {50, 10, 'C'}}},
        {"`c with a backquote draws it", 10, 10, "`c`A", {{10, 10, '`'}, {18, 10, 'A'}}},
        {"`c with a backquote before u toggles", 10, 10, "`c`uA", {{10, 10, 'A', false, true}}},
        {"`x draws the backquote", 10, 10, "`x", {{10, 10, '`'}, {18, 10, 'x'}}},
        {"lone backquote at the end", 10, 10, "A`", {{10, 10, 'A'}, {18, 10, '`'}}},
        {"text ending in `c", 10, 10, "A`c", {{10, 10, 'A'}, {18, 10, 0}}},
        {"`c at the end keeps the underline", 10, 10, "`u`c", {{10, 10, 0, false, true}}},
        {"cut at the right edge", 600, 0, "ABCDEFG",
         {{600, 0, 'A'}, {608, 0, 'B'}, {616, 0, 'C'}, {624, 0, 'D'}, {632, 0, 'E'}}},
        {"a glyph across the right edge", 636, 100, "`uAB",
         {{636, 100, 'A', false, true}, {644, 100, 'B', false, true}}},
        {"cut at the bottom", 0, 470, "`uAB",
         {{0, 470, 'A', false, true}, {8, 470, 'B', false, true}}},
        {"negative position", -4, -10, "`uAB",
         {{-4, -10, 'A', false, true}, {4, -10, 'B', false, true}}},
        {"far right draws nothing", kFar, 0, "ABC`u\tD", {}},
        {"far left draws nothing", kNear, kNear, "ABC\n\n", {}},
    };
    // clang-format on
    const fixtures::Bytes font = fixtures::font();
    const BitmapFont bitmapFont(font.data(), static_cast<int32_t>(font.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = background();
        drawText(bitmapFont, frame.get(), c.x, c.y, c.text.c_str(), fixtures::kTextInk,
                 fixtures::kHighlightInk);
        EXPECT_TRUE(sameFrame(frame.get(), expectedFrame(c.cells, font, kFontBytes).get()));
    }
}

// The first text ends with underline and highlight still on; B must come out plain, so both states
// have to start afresh in each call.
TEST(BitmapFont, NothingCarriesOverBetweenCalls) {
    const fixtures::Bytes font = fixtures::font();
    const BitmapFont bitmapFont(font.data(), kFontBytes);
    auto frame = background();
    drawText(bitmapFont, frame.get(), 0, 0, "`u`chA", fixtures::kTextInk, fixtures::kHighlightInk);
    drawText(bitmapFont, frame.get(), 0, 32, "B", fixtures::kTextInk, fixtures::kHighlightInk);
    EXPECT_TRUE(
        sameFrame(frame.get(),
                  expectedFrame({{0, 0, 'A', true, true}, {0, 32, 'B'}}, font, kFontBytes).get()));
}

// A font slot that is missing or shorter than 256 glyphs: glyphs that are not
// wholly there draw no ink (and read nothing); the pen and underline go on.
TEST(BitmapFont, MissingOrShortFont) {
    const fixtures::Bytes full = fixtures::font(true);
    // 0xFF is the last glyph and needs the whole font, so the slot one byte short of 256 glyphs
    // loses its ink while A and B keep theirs.
    const std::string text = "`uAB`u\xFF";
    const std::vector<Cell> cells = {
        {0, 0, 'A', false, true}, {8, 0, 'B', false, true}, {16, 0, 0xFF}};
    struct Case {
        const char* name;
        int32_t available;
    };
    for (const Case& c : std::vector<Case>{{"no font", 0},
                                           {"glyphs up to A", 16 * ('A' + 1)},
                                           {"one byte short of A", 16 * ('A' + 1) - 1},
                                           {"one byte short of 256", kFontBytes - 1}}) {
        SCOPED_TRACE(c.name);
        // Exactly the bytes the slot holds, so a read past them is caught.
        const fixtures::Bytes slot(full.begin(), full.begin() + c.available);
        const BitmapFont bitmapFont(c.available ? slot.data() : nullptr, c.available);
        auto frame = background();
        drawText(bitmapFont, frame.get(), 0, 0, text.c_str(), fixtures::kTextInk,
                 fixtures::kHighlightInk);
        // The expected picture reads the full font but obeys c.available, so it applies the limit
        // without touching the shortened slot.
        EXPECT_TRUE(sameFrame(frame.get(), expectedFrame(cells, full, c.available).get()));
    }
}

// The kept length is held between 0 and kFontBytes, and a null font counts as 0 bytes whatever
// length is passed with it.
TEST(BitmapFont, LengthBeyondTheFontIsCapped) {
    const fixtures::Bytes font = fixtures::font();
    EXPECT_EQ(BitmapFont(font.data(), 1'000'000).glyphBytes, kFontBytes);
    EXPECT_EQ(BitmapFont(font.data(), -5).glyphBytes, 0);
    EXPECT_EQ(BitmapFont(nullptr, kFontBytes).glyphBytes, 0);
}
