#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// An 8x16 glyph for a Latin letter with an accent (U+00C0 to U+017F), drawn
// from a font in code page 437 order: the font's glyph of the unaccented letter
// with the mark above it (acute, double acute, caron, breve, dot, ring,
// diaeresis, circumflex, grave, tilde, macron) or below it (ogonek, cedilla).
// A capital or a tall letter that leaves no room for the mark is squeezed by a
// row or two, as console fonts do.
struct AccentedGlyph {
    using Rows = std::array<uint8_t, 16>;
    // Nothing for a character that is not such a letter (Æ, ß, Ø, Ł, ...).
    static std::optional<Rows> of(std::span<const uint8_t, 4096> font, char32_t c);
};
