#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/support/result.h"

// An RGB picture, 3 bytes a pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG.
Status writeRgbPng(const std::string& path, const uint32_t* pixels, int width, int height);

// The size a PNG must have, checked in its header before anything is
// allocated for its pixels; {0, 0} takes any size up to 4096x4096.
struct PngSize {
    int width = 0;
    int height = 0;
};

// Reads any PNG as 8-bit RGB.
Result<RgbImage> readRgbPng(const std::string& path, PngSize size = {});

// A palette picture: one byte a pixel, and its palette as RGB triples
// (3 bytes an entry, at most 256 entries).
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
};

// Writes an indexed PNG whose palette is `palette` (RGB triples).
Status writeIndexedPng(const std::string& path, std::span<const uint8_t> pixels, int width,
                       int height, std::span<const uint8_t> palette);

// Reads a PNG that must be indexed (colour type palette); pixels and palette
// come back as stored, without gamma or colour conversion ("not an indexed
// PNG" for any other colour type).
Result<IndexedImage> readIndexedPng(const std::string& path, PngSize size = {});
