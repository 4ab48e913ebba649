/*
 * Draws text by walking its bytes once, moving a pen and switching colour and underline as in-line
 * codes come up. Each visible byte goes to the glyph routine, which clips pixel by pixel, so text
 * may start or run off the screen. Colour and underline last across line breaks until the call
 * ends.
 */
#include "magazine/bitmap_font.h"

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kCode = '`';
constexpr int kUnderlineRow = 13;

}  // namespace

void BitmapFont::drawGlyph(uint32_t* framebuffer, int64_t x, int64_t y, uint8_t c, uint32_t colour,
                           bool underline) const {
    // Glyph c needs bytes up to (c + 1) * 16: 'A' (65) needs 1056. Without them an underlined
    // character still gets its line.
    const bool hasInk = (c + 1) * 16 <= glyphBytes;
    if (!hasInk && !underline) return;
    for (int r = 0; r < 16; ++r) {
        const int64_t py = y + r;
        if (py < 0 || py >= kScreenHeight) continue;
        uint8_t bits = hasInk ? glyphs[c * 16 + r] : 0;
        // The full row replaces the glyph's own bits, so underlined spaces join into an unbroken
        // line.
        if (underline && r == kUnderlineRow) bits = 0xFF;
        for (int k = 0; k < 8; ++k) {
            const int64_t px = x + k;
            if ((bits & (0x80 >> k)) && px >= 0 && px < kScreenWidth) {
                framebuffer[py * pitch + px] = colour;
            }
        }
    }
}

void BitmapFont::drawText(uint32_t* framebuffer, int32_t x, int32_t y, const char* text,
                          uint32_t normal, uint32_t highlight) const {
    // The pen is kept in 64 bits: a long text or a far position cannot wrap it.
    int64_t penX = x;
    int64_t penY = y;
    uint32_t colour = normal;
    bool underline = false;
    const auto* s = reinterpret_cast<const uint8_t*>(text);

    while (*s) {
        const uint8_t b = *s;
        if (b == kCr) {
            penX = x;
            ++s;
        } else if (b == kLf) {
            // LF moves down without returning to x; that takes a CR.
            penY += 16;
            ++s;
        } else if (b == kTab) {
            // A pen at 8 goes to 64, and one already at 64 goes on to 128.
            penX = ((penX >> 6) + 1) << 6;  // next multiple of 64 from the left edge
            ++s;
        } else if (b == kCode && s[1] == 'c') {
            const uint8_t arg = s[2];
            if (arg == 'h') {
                colour = highlight;
                s += 3;
            } else if (arg == 'n') {
                colour = normal;
                s += 3;
            } else if (arg == 0) {
                // The text ends inside the code; stepping on by three would pass the terminator.
                drawGlyph(framebuffer, penX, penY, 0, colour, underline);
                return;
            } else if (s[3] == 'u') {
                // The byte before the 'u' is skipped undrawn. 'h' and 'n' were taken above, so a
                // 'u' after them is plain text.
                underline = !underline;
                s += 4;
            } else {
                drawGlyph(framebuffer, penX, penY, arg, colour, underline);
                penX += 8;
                s += 3;
            }
        } else if (b == kCode && s[1] == 'u') {
            underline = !underline;
            s += 2;
        } else {
            drawGlyph(framebuffer, penX, penY, b, colour, underline);
            penX += 8;
            ++s;
        }
    }
}
