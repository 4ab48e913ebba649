#pragma once

#include <cstdint>

#include "magazine/bitmap_font.h"

// Draws the NUL-terminated `text` with `font`, ink only, into the 640x480
// framebuffer with its first cell at (x, y), reading the in-line controls CR,
// LF, TAB and the backquote colour and underline codes (magazine/text_layout.h).
// Pixels outside the screen are dropped one by one.
void drawText(const BitmapFont& font, uint32_t* framebuffer, int32_t x, int32_t y, const char* text,
              uint32_t normal, uint32_t highlight);
