#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A picture of 0x00RRGGBB pixels (the framebuffer's layout) as the bytes of an
// 8-bit RGB PNG file; empty when it cannot be encoded. The reader's screenshots
// and `zptool render` both write through this, so their files are equal.
std::vector<uint8_t> encodeRgbPng(std::span<const uint32_t> pixels, int width, int height);
