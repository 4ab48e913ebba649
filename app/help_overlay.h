#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Magazine;

// The lines of the on-screen key reference, top to bottom.
std::vector<std::string> helpLines();

// Draws the key reference over a 640x480 frame: a darkened box in the middle,
// the lines in the issue's own font. Meant for a copy of the framebuffer, never
// the framebuffer itself, so that closing it shows the screen as it was. A frame
// smaller than a screen is left alone.
void drawHelpOverlay(const Magazine& magazine, std::span<uint32_t> frame);
