#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "magazine/bitmap_font.h"

// Draws a key reference over a 640x480 frame: a solid, framed box in the middle,
// sized to `lines`, with the lines in `font`, the first as a heading. Meant for
// a copy of the framebuffer, never the framebuffer itself, so that closing it
// shows the screen as it was. A frame smaller than a screen is left alone.
void drawHelpOverlay(const BitmapFont& font, std::span<const std::string> lines,
                     std::span<uint32_t> frame);
