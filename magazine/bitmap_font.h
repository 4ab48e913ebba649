#pragma once

#include <cstdint>

#include "common/screen_size.h"

// The 8x16 font, drawn ink-only into the 32-bit framebuffer, with the
// in-line controls CR, LF, TAB and the backquote colour and underline codes.
// The font is part of the open issue; its drawing is the screens layer's
// (screens/bitmap_font.cpp), so that the issue model needs no drawing code.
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

    void drawText(uint32_t* framebuffer, int32_t x, int32_t y, const char* text, uint32_t normal,
                  uint32_t highlight) const;

    const uint8_t* glyphs;
    int32_t glyphBytes;
    int32_t pitch;

  private:
    void drawGlyph(uint32_t* framebuffer, int64_t x, int64_t y, uint8_t c, uint32_t colour,
                   bool underline) const;
};
