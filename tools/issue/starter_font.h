#pragma once

#include <cstdint>
#include <span>

// The 8x16 font that 'zptool new' puts in a new issue: 256 glyphs in code page
// 437 order, as the font slot holds them. Derived from Terminus Font (SIL Open
// Font License 1.1); starterFontLicence() is the licence text that goes with it.
std::span<const uint8_t, 4096> starterFont();
const char* starterFontLicence();
