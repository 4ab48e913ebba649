#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The one PNG encoder: every PNG the reader and zptool write is made here.

// A picture of 0x00RRGGBB pixels (the framebuffer's layout) as the bytes of an
// 8-bit RGB PNG file; empty when it cannot be encoded. The reader's screenshots
// and `zptool render` both write through this, so their files are equal.
std::vector<uint8_t> encodeRgbPng(std::span<const uint32_t> pixels, int width, int height);

// A palette picture, one byte a pixel, and its palette as RGB triples (1 to
// 256 entries) as the bytes of an indexed PNG file. Empty when it cannot be
// encoded, with libpng's reason in `failure` where it gives one.
std::vector<uint8_t> encodeIndexedPng(std::span<const uint8_t> pixels, int width, int height,
                                      std::span<const uint8_t> palette,
                                      std::string* failure = nullptr);
