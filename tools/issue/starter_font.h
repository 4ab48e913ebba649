#pragma once

#include <array>
#include <cstdint>
#include <span>

class CodePageTable;

// The 8x16 font that 'zptool new' puts in a new issue: 256 glyphs in code page
// 437 order, as the font slot holds them. Derived from Terminus Font (SIL Open
// Font License 1.1); starterFontLicence() is the licence text that goes with it.
std::span<const uint8_t, 4096> starterFont();
const char* starterFontLicence();

// The starter font laid out in another code page's order: each byte shows the
// starter glyph of the character the code page names there, an accented letter
// the starter font lacks is drawn from its base letter, and a byte whose
// character can be neither keeps the code page 437 glyph.
std::array<uint8_t, 4096> starterFontIn(const CodePageTable& codePage);
