#include "tools/issue/accented_glyph.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"

namespace {

constexpr size_t kRows = 16;

// The mark of each letter of U+00C0 to U+017F: a acute, g grave, c circumflex,
// t tilde, d diaeresis, r ring, v caron, b breve, o dot, h double acute,
// m macron, k ogonek, e cedilla, p the caron of a tall letter (an apostrophe
// beside it), '-' none that is drawn over the base letter.
constexpr char kMarkOf[] =
    "gactdr-egacdgacd"
    "-tgactd--gacda--"
    "gactdr-egacdgacd"
    "-tgactd--gacda-d"
    "mmbbkkaaccoovvvp"
    "--mmbbookkvvccbb"
    "ooe-c---ttmmbbkk"
    "o---ccee-aaeepp-"
    "---aaeevv---mmbb"
    "hh--aaeevvaaccee"
    "vveevp--ttmmbbrr"
    "hhkkccccdaaoovv-";
static_assert(sizeof kMarkOf == 0x17F - 0xC0 + 2);

// Each mark as rows of 8 pixels centred between columns 3 and 4, where the
// font centres its lower-case letters.
struct Mark {
    char name;
    bool below;
    std::array<std::string_view, 3> rows;
};
constexpr Mark kMarks[] = {
    {'a', false, {"....#...", "...#...."}},
    {'g', false, {"...#....", "....#..."}},
    {'c', false, {"...##...", "..#..#.."}},
    {'t', false, {"..##..#.", ".#..##.."}},
    {'d', false, {"..#..#..", "..#..#.."}},
    {'r', false, {"...##...", "..#..#..", "...##..."}},
    {'v', false, {"..#..#..", "...##..."}},
    {'b', false, {".#....#.", "..####.."}},
    {'o', false, {"...##...", "...##..."}},
    {'h', false, {"...#..#.", "..#..#.."}},
    {'m', false, {"........", "..####.."}},
    {'k', true, {"....#...", ".....##."}},
    {'e', true, {"...#....", "...#....", "..#....."}},
};

uint8_t rowBits(std::string_view pattern, int shift) {
    unsigned bits = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '#') bits |= 0x80u >> i;
    }
    return static_cast<uint8_t>(shift >= 0 ? bits >> shift : bits << -shift);
}

// Leaves out `count` rows of the body: rows that repeat the row above first,
// from the top, then rows from the middle.
void squeeze(std::vector<uint8_t>& body, size_t count) {
    for (; count > 0 && body.size() > 2; --count) {
        size_t drop = body.size() / 2;
        for (size_t r = 1; r + 1 < body.size(); ++r) {
            if (body[r] == body[r - 1]) {
                drop = r;
                break;
            }
        }
        body.erase(body.begin() + static_cast<ptrdiff_t>(drop));
    }
}

}  // namespace

std::optional<AccentedGlyph::Rows> AccentedGlyph::of(std::span<const uint8_t, 4096> font,
                                                     char32_t c) {
    const char letter = unaccentedLetter(c);
    if (!letter) return std::nullopt;
    const char markName = kMarkOf[c - 0xC0];
    const auto mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                   [markName](const Mark& m) { return m.name == markName; });
    if (mark == std::end(kMarks) && markName != 'p') return std::nullopt;

    Rows glyph{};
    std::copy_n(font.begin() + static_cast<ptrdiff_t>(static_cast<uint8_t>(letter) * kRows), kRows,
                glyph.begin());
    size_t top = 0, bottom = kRows;
    while (top < kRows && glyph[top] == 0) ++top;
    while (bottom > top && glyph[bottom - 1] == 0) --bottom;
    if (top == bottom) return std::nullopt;
    // An i or j loses its dot to the mark.
    if (letter == 'i' || letter == 'j') {
        size_t gap = top;
        while (gap < bottom && glyph[gap] != 0) ++gap;
        while (gap < bottom && glyph[gap] == 0) ++gap;
        if (gap < bottom) {
            std::fill(glyph.begin() + static_cast<ptrdiff_t>(top),
                      glyph.begin() + static_cast<ptrdiff_t>(gap), 0);
            top = gap;
        }
    }
    uint8_t columns = 0;
    for (size_t r = top; r < bottom; ++r) columns |= glyph[r];

    if (markName == 'p') {
        // An apostrophe two columns right of the letter's top, inside the cell.
        int right = 0;
        for (size_t r = top; r < top + 3 && r < bottom; ++r) {
            for (int x = 0; x < 8; ++x) {
                if (glyph[r] & (0x80 >> x)) right = std::max(right, x);
            }
        }
        const int at = std::min(right + 2, 7);
        glyph[top] |= static_cast<uint8_t>(0x80 >> at);
        glyph[top + 1] |= static_cast<uint8_t>(0x80 >> at);
        glyph[top + 2] |= static_cast<uint8_t>(0x80 >> (at - 1));
        return glyph;
    }

    int left = 0, right = 7;
    while (!(columns & (0x80 >> left))) ++left;
    while (!(columns & (0x80 >> right))) --right;
    const int shift = (left + right - 7) / 2;  // toward the letter's own centre
    const size_t height = static_cast<size_t>(std::count_if(
        mark->rows.begin(), mark->rows.end(), [](std::string_view row) { return !row.empty(); }));

    if (mark->below) {
        if (bottom + height > kRows) return std::nullopt;
        for (size_t k = 0; k < height; ++k) glyph[bottom + k] |= rowBits(mark->rows[k], shift);
        return glyph;
    }
    // The mark, a blank row, then the letter; squeezed where that does not fit.
    std::vector<uint8_t> body(glyph.begin() + static_cast<ptrdiff_t>(top),
                              glyph.begin() + static_cast<ptrdiff_t>(bottom));
    size_t bodyTop = top;
    if (top < height + 1) {
        squeeze(body, height + 1 - top);
        bodyTop = bottom - body.size();
    }
    Rows out{};
    std::copy(body.begin(), body.end(), out.begin() + static_cast<ptrdiff_t>(bodyTop));
    std::copy(glyph.begin() + static_cast<ptrdiff_t>(bottom), glyph.end(),
              out.begin() + static_cast<ptrdiff_t>(bottom));
    const size_t markTop = bodyTop - 1 - height;
    for (size_t k = 0; k < height; ++k) out[markTop + k] = rowBits(mark->rows[k], shift);
    return out;
}
