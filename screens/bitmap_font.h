#pragma once

#include <cstdint>

inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;
inline constexpr int32_t kFontBytes = 256 * 16;

// The 8x16 font, drawn ink-only into the 32-bit framebuffer, with the
// in-line controls CR, LF, TAB and the backquote colour and underline codes.
class BitmapFont {
public:
    // `glyphBytes` is how much of the font the issue really holds (0 to 4,096):
    // a glyph whose 16 bytes are not all there draws no ink.
    BitmapFont(const uint8_t* glyphs, int32_t glyphBytes, int32_t pitch = kScreenWidth);

    void drawText(uint32_t* framebuffer, int32_t x, int32_t y, const char* text, uint32_t normal,
                  uint32_t highlight) const;

    const uint8_t* glyphs;
    int32_t glyphBytes;
    int32_t pitch;

private:
    void drawGlyph(uint32_t* framebuffer, int64_t x, int64_t y, uint8_t c, uint32_t colour,
                   bool underline) const;
};
