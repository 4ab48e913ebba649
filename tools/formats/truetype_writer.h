#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/support/result.h"

// Writes a TrueType font (.ttf) from 8x16 bitmap glyphs, every set pixel a
// square of the outline, so that at 16 pixels an em each glyph renders back as
// its bitmap. A browser takes it for @font-face, FreeType opens it.
//
// The metrics: 1,024 units an em, a pixel 64 units, every glyph 8 pixels
// wide; the ascent (13 pixels) and descent (3 pixels) together are one em, so
// a line 16 pixels high holds the cell exactly, with the baseline 13 pixels
// below its top.
struct PixelGlyph {
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 16;

    char32_t codePoint = 0;
    std::array<uint8_t, kHeight> rows{};  // top row first; bit 7 the leftmost pixel
};

struct PixelFontSpec {
    // The name table's family, printable ASCII without quotes or backslashes,
    // 1 to 63 characters; the PostScript name is this without its spaces.
    std::string family;
    // In any order; where two glyphs share a code point the first one wins.
    std::vector<PixelGlyph> glyphs;
};

inline constexpr int kPixelFontUnitsPerEm = 1024;
inline constexpr int kPixelFontUnitsPerPixel = kPixelFontUnitsPerEm / PixelGlyph::kHeight;
inline constexpr int kPixelFontAscentPixels = 13;

// The font's bytes, or why none: a bad family name, a code point that is 0, a
// surrogate or past U+10FFFF, more glyphs than a font holds.
Result<std::vector<uint8_t>> writeTrueType(const PixelFontSpec& spec);
