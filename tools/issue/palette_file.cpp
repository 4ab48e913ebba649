/*
 * Holds a palette's 256 colours in one form, 8-bit components with the low two bits clear, whether
 * they came from a .pal or a PNG. Opening converts the file into that form, colours are read and
 * changed only there, and saving converts back to the kind of file that was opened. A change stays
 * in memory until save, which writes to the path given to open.
 */
#include "tools/issue/palette_file.h"

#include <algorithm>

#include "common/screen_size.h"

namespace {

constexpr size_t kPaletteFileBytes = static_cast<size_t>(kPaletteBytes);

}  // namespace

Result<PaletteFile> PaletteFile::open(const std::filesystem::path& path) {
    PaletteFile file;
    file.path_ = path;
    file.rgb_.assign(kPaletteFileBytes, 0);
    const std::string name = path.filename().string();
    if (name.ends_with(".png")) {
        Result<IndexedImage> image = readIndexedPng(path.string());
        if (!image) return Error{image.error()};
        file.png_ = true;
        // Kept whole, because save writes the pixels and size back and compares this palette with
        // rgb_.
        file.image_ = std::move(*image);
        // As pack reads it: the top 6 bits of each component, entries it lacks black.
        for (size_t i = 0; i < file.image_.palette.size() && i < file.rgb_.size(); ++i) {
            file.rgb_[i] = static_cast<uint8_t>(file.image_.palette[i] & 0xFC);
        }
        return file;
    }
    if (!name.ends_with(".pal")) {
        return Error{"not a palette file: pack takes a palette from a .pal or a .png"};
    }
    Result<InputFile> input = InputFile::open(path);
    if (!input) return Error{input.error()};
    if (input->size() != kPaletteFileBytes) {
        return Error{
            "a .pal holds 768 bytes, 256 entries of red, green and blue from 0 to 63; "
            "this one holds " +
            std::to_string(input->size())};
    }
    Result<Bytes> bytes = input->readAll(kPaletteFileBytes);
    if (!bytes) return Error{bytes.error()};
    for (size_t i = 0; i < file.rgb_.size(); ++i) {
        // Scales 6 bits to 8: 63 becomes 252, and the shift right by 2 in save gives 63 again.
        file.rgb_[i] = static_cast<uint8_t>(((*bytes)[i] & 0x3F) << 2);
    }
    return file;
}

uint32_t PaletteFile::colour(int entry) const {
    // The entry is not checked and must be 0 to 255; 255 gives 765, so its blue is the last byte,
    // 767.
    const size_t at = 3 * static_cast<size_t>(entry);
    return static_cast<uint32_t>(rgb_[at]) << 16 | static_cast<uint32_t>(rgb_[at + 1]) << 8 |
           rgb_[at + 2];
}

void PaletteFile::set(int entry, uint32_t rgb) {
    const size_t at = 3 * static_cast<size_t>(entry);
    rgb_[at] = static_cast<uint8_t>((rgb >> 16) & 0xFC);
    rgb_[at + 1] = static_cast<uint8_t>((rgb >> 8) & 0xFC);
    rgb_[at + 2] = static_cast<uint8_t>(rgb & 0xFC);
}

int64_t PaletteFile::pixelsUsing(int entry) const {
    return std::count(image_.pixels.begin(), image_.pixels.end(), static_cast<uint8_t>(entry));
}

Status PaletteFile::save() const {
    if (png_) {
        // Entries that were not set keep their exact bytes.
        Bytes palette = image_.palette;
        // Brings the palette to the length of rgb_, since the loop below indexes both together.
        palette.resize(kPaletteFileBytes, 0);
        for (size_t i = 0; i < palette.size(); ++i) {
            // Only the top 6 bits are compared: a component of 0x57 stays while rgb_ holds 0x54,
            // and is replaced once rgb_ holds 0x58.
            if ((palette[i] & 0xFC) != rgb_[i]) palette[i] = rgb_[i];
        }
        return writeIndexedPng(path_.string(), image_.pixels, image_.width, image_.height, palette);
    }
    Bytes pal(kPaletteFileBytes);
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint8_t>(rgb_[i] >> 2);
    return writeFile(path_, pal);
}
