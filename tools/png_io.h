#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture, 3 bytes a pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG. Empty result on success, else
// the reason.
std::string writeRgbPng(const std::string& path, const uint32_t* pixels, int width, int height);

// Reads any PNG as 8-bit RGB. Empty result on success, else the reason.
std::string readRgbPng(const std::string& path, RgbImage& image);
