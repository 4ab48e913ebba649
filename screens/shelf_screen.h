#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/screen_size.h"
#include "magazine/bitmap_font.h"
#include "magazine/magazine.h"

// The shelf: many issues side by side on one 640x480 screen, each as its title
// picture scaled down with its title under it in its own font, in a grid of
// kShelfColumns columns, kShelfRows rows at a time.

inline constexpr int32_t kShelfColumns = 4;
inline constexpr int32_t kShelfRows = 3;
inline constexpr int32_t kThumbnailWidth = 128;
inline constexpr int32_t kThumbnailHeight = 96;
inline constexpr int32_t kGlyphHeight = 16;

// A line of text as the ink of its glyphs, 8 pixels a character and 16 rows,
// coloured only when drawn.
struct TextMask {
    int32_t width = 0;
    std::vector<uint8_t> ink;  // width x kGlyphHeight, 1 where a glyph sets a pixel
};

// `text` in `font`, cut to `maxChars` characters; control bytes draw as the
// font's glyphs for them, a glyph the font does not hold draws nothing.
TextMask textMask(const BitmapFont& font, std::string_view text, int32_t maxChars);

// One issue on the shelf: its thumbnail (0x00RRGGBB) and its title.
struct ShelfCard {
    std::vector<uint32_t> thumbnail;  // kThumbnailWidth x kThumbnailHeight
    TextMask title;
};

// The title picture (the one its title screen shows) scaled down, each
// pixel the mean of the 5x5 block it stands for, and its title in its font.
ShelfCard makeShelfCard(const Magazine& magazine);

// What the shelf screen shows.
struct ShelfView {
    std::span<const ShelfCard> cards;
    size_t selected = 0;
    // The grid row shown at the top.
    int32_t firstRow = 0;
    // The line under the grid (may be empty).
    const TextMask* footer = nullptr;
};

// Draws the whole shelf screen into the 640x480 framebuffer.
void drawShelfScreen(uint32_t* framebuffer, const ShelfView& view);

// The entry of `count` whose cell (its thumbnail, its title and the room
// around them) holds `point` with the grid scrolled to `firstRow`; nothing
// above, below or beside the grid, or past the last entry.
std::optional<size_t> shelfEntryAt(ScreenPoint point, int32_t firstRow, size_t count);
