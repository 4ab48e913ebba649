#pragma once

#include <cstdint>

#include "common/screen_size.h"

// The 8x16 font, read in place from its slot: 256 glyphs of 16 bytes,
// a row a byte, bit 7 the leftmost pixel. screens/text_painter.h draws with it.
class BitmapFont {
  public:
    // `glyphBytes` is how much of the font the issue really holds (0 to 4,096):
    // a glyph whose 16 bytes are not all there draws no ink.
    BitmapFont(const uint8_t* g, int32_t bytes, int32_t p = kScreenWidth)
        : glyphs(g),
          glyphBytes(g ? (bytes < 0            ? 0
                          : bytes > kFontBytes ? kFontBytes
                                               : bytes)
                       : 0),
          pitch(p) {}

    const uint8_t* glyphs;
    int32_t glyphBytes;
    int32_t pitch;
};
