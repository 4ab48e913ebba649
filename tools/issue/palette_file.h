#pragma once

#include <cstdint>
#include <filesystem>

#include "tools/formats/png_io.h"
#include "tools/support/file_io.h"
#include "tools/support/result.h"

// The file of a palette slot, as pack reads it: a .pal of the slot's 768 bytes
// (6-bit components), or an indexed PNG whose palette shows each component
// times 4. Entries are read and set as the reader shows them, 0xRRGGBB with
// each component a multiple of 4, so that a PNG says what the issue holds.
class PaletteFile {
  public:
    static constexpr int kEntries = 256;

    // The reason reads after "PATH: ".
    static Result<PaletteFile> open(const std::filesystem::path& path);

    uint32_t colour(int entry) const;
    // The nearest colour the reader can show: each component's top 6 bits.
    void set(int entry, uint32_t rgb);
    // How many pixels of the PNG's picture use the entry; 0 for a .pal.
    int64_t pixelsUsing(int entry) const;

    // Writes the file anew; a PNG keeps its pixels and gains a palette of
    // all 256 entries.
    Status save() const;

  private:
    std::filesystem::path path_;
    bool png_ = false;
    IndexedImage image_;  // the PNG, its palette padded to 256 entries
    Bytes rgb_;           // 256 entries of 8-bit components, as shown
};
