#pragma once

#include <cstdint>

// Where the font code puts each glyph of a text, and how the backquote codes
// change its colour and underline: the one reading of the in-line controls, so
// that the screens and the text and HTML exports cannot place a glyph apart.
namespace text_layout {

inline constexpr uint8_t kCr = 0x0D;
inline constexpr uint8_t kLf = 0x0A;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kCode = '`';
inline constexpr int32_t kGlyphWidth = 8;
inline constexpr int32_t kGlyphHeight = 16;
inline constexpr int32_t kTabWidth = 64;

struct PlacedGlyph {
    int64_t x;
    int64_t y;
    uint8_t glyph;
    bool highlight;  // drawn in the highlight colour instead of the normal one
    bool underline;
    int64_t offset;  // of the byte that names the glyph, from the text's start
};

// The next TAB stop: the next multiple of 64 pixels from the screen's left
// edge, not from where the text started.
inline constexpr int64_t nextTabStop(int64_t x) { return ((x >> 6) + 1) << 6; }

// Walks the NUL-terminated `text` from pen (x, y) and calls `glyph(PlacedGlyph)`
// for each glyph drawn, in order, and `lineBreak(byte)` for each CR (pen back
// to x) and LF (pen down a row). The pen is kept in 64 bits: a long text or a
// far position cannot wrap it.
template <class OnGlyph, class OnBreak>
void layoutText(const char* text, int64_t x, int64_t y, OnGlyph&& glyph, OnBreak&& lineBreak) {
    int64_t penX = x;
    int64_t penY = y;
    bool highlight = false;
    bool underline = false;
    const auto* const start = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* s = start;

    while (*s) {
        const uint8_t b = *s;
        if (b == kCr) {
            penX = x;
            lineBreak(b);
            ++s;
        } else if (b == kLf) {
            penY += kGlyphHeight;
            lineBreak(b);
            ++s;
        } else if (b == kTab) {
            penX = nextTabStop(penX);
            ++s;
        } else if (b == kCode && s[1] == 'c') {
            const uint8_t arg = s[2];
            if (arg == 'h') {
                highlight = true;
                s += 3;
            } else if (arg == 'n') {
                highlight = false;
                s += 3;
            } else if (arg == 0) {
                glyph(PlacedGlyph{penX, penY, 0, highlight, underline, s + 2 - start});
                return;
            } else if (s[3] == 'u') {
                underline = !underline;
                s += 4;
            } else {
                glyph(PlacedGlyph{penX, penY, arg, highlight, underline, s + 2 - start});
                penX += kGlyphWidth;
                s += 3;
            }
        } else if (b == kCode && s[1] == 'u') {
            underline = !underline;
            s += 2;
        } else {
            glyph(PlacedGlyph{penX, penY, b, highlight, underline, s - start});
            penX += kGlyphWidth;
            ++s;
        }
    }
}

}  // namespace text_layout
