/*
 * Converts between the font's packed bits and a PNG sheet of its 256 glyphs. Each glyph takes 16
 * bytes, one per row, with the leftmost pixel in the top bit; write and read use the same mapping
 * in opposite directions.
 */
#include "tools/formats/font_sheet.h"

#include "tools/formats/png_io.h"

Status FontSheet::write(const std::string& path, std::span<const uint8_t> font) {
    if (font.size() != kFontBytes) return Error{"a font holds 4096 bytes"};
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int c = 0; c < 256; ++c) {
        for (int row = 0; row < 16; ++row) {
            const uint8_t bits = font[16 * c + row];
            // Row 2 of glyph 65 lands at y = 4 * 16 + 2 = 66, and its cell starts at x = 8.
            const int y = (c / 16) * 16 + row;
            uint8_t* const cell = &pixels[static_cast<size_t>(y) * kWidth + (c % 16) * 8];
            for (int k = 0; k < 8; ++k) cell[k] = (bits >> (7 - k)) & 1;
        }
    }
    static constexpr uint8_t kPaperAndInk[6] = {0, 0, 0, 255, 255, 255};
    return writeIndexedPng(path, pixels, kWidth, kHeight, kPaperAndInk);
}

Result<std::vector<uint8_t>> FontSheet::read(const std::string& path) {
    const Result<RgbImage> sheet = readRgbPng(path, {kWidth, kHeight});
    if (!sheet) return Error{sheet.error()};
    const RgbImage& image = *sheet;
    std::vector<uint8_t> font(kFontBytes, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * kWidth + x)];
            // The three components are summed instead of averaged: 128, 128, 128 gives 384 and is
            // ink, 127, 127, 127 gives 381 and is paper.
            if (p[0] + p[1] + p[2] < 3 * 128) continue;
            const int c = (y / 16) * 16 + x / 8;
            font[16 * c + y % 16] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return font;
}
