/*
 * Paints a string with in-line colour and underline codes straight into the framebuffer.
 * layoutText walks the text and hands over each placed glyph; the callback picks the colour and
 * drawGlyph sets only the ink bits, so the background shows through elsewhere.
 */
#include "screens/text_painter.h"

#include "magazine/text_layout.h"

namespace {

constexpr int kUnderlineRow = 13;

void drawGlyph(const BitmapFont& font, uint32_t* framebuffer, int64_t x, int64_t y, uint8_t c,
               uint32_t colour, bool underline) {
    const bool hasInk = (c + 1) * 16 <= font.glyphBytes;
    if (!hasInk && !underline) return;
    for (int r = 0; r < 16; ++r) {
        const int64_t py = y + r;
        if (py < 0 || py >= kScreenHeight) continue;
        uint8_t bits = hasInk ? font.glyphs[c * 16 + r] : 0;
        // The underline fills the full 8 pixels of its row, also for a glyph the font does not
        // hold.
        if (underline && r == kUnderlineRow) bits = 0xFF;
        for (int k = 0; k < 8; ++k) {
            const int64_t px = x + k;
            if ((bits & (0x80 >> k)) && px >= 0 && px < kScreenWidth) {
                framebuffer[py * font.pitch + px] = colour;
            }
        }
    }
}

}  // namespace

void drawText(const BitmapFont& font, uint32_t* framebuffer, int32_t x, int32_t y, const char* text,
              uint32_t normal, uint32_t highlight) {
    text_layout::layoutText(
        text, x, y,
        [&](const text_layout::PlacedGlyph& g) {
            drawGlyph(font, framebuffer, g.x, g.y, g.glyph, g.highlight ? highlight : normal,
                      g.underline);
        },
        [](uint8_t) {});
}
