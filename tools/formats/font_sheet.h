#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/support/result.h"

// The 4,096-byte font drawn as a sheet of 16 x 16 glyph cells of 8 x 16
// pixels (128 x 256), glyph c at cell column c % 16, cell row c / 16: light ink
// on dark paper, so a person can look at the font and edit it in a paint program.
class FontSheet {
  public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 256;
    static constexpr size_t kFontBytes = 4096;

    // Writes the sheet as a two-colour indexed PNG.
    static Status write(const std::string& path, std::span<const uint8_t> font);
    // Reads a sheet of any PNG colour type: a pixel is ink when its grey level is
    // at least half.
    static Result<std::vector<uint8_t>> read(const std::string& path);
};
