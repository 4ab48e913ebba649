#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "tools/support/result.h"

// A Linux console font (PSF1 or PSF2) of 8x16 glyphs, at least 256 of them,
// with the Unicode characters each glyph stands for when the font says.
struct PsfFont {
    static constexpr int kGlyphBytes = 16;

    int glyphCount = 0;
    std::vector<uint8_t> glyphs;                 // glyphCount * 16 bytes, one byte a row
    std::vector<std::vector<char32_t>> unicode;  // per glyph; empty without a table

    // Parses PSF bytes.
    static Result<PsfFont> parse(std::span<const uint8_t> bytes);
    // Reads a PSF file, gzip-compressed or not (console fonts ship as .psf.gz).
    static Result<PsfFont> load(const std::string& path);

    // The issue font: 256 glyphs of 16 bytes in code page order. With a Unicode
    // table and a code page, each byte gets the glyph of its character (blank
    // when the font lacks it; `missing` counts those); otherwise the first 256
    // glyphs are taken in order.
    std::vector<uint8_t> issueFont(const CodePageTable* codePage, int* missing = nullptr) const;
};
