/*
 * Carries palettes between 6-bit slot bytes and files. Export is a plain copy; import either reads
 * a file whole or takes the palette of an indexed PNG and scales it down. shownPalette goes the
 * other way, and the picture codec uses it to colour its PNGs.
 */
#include "tools/issue/codecs/palette_codec.h"

#include "common/screen_size.h"
#include "tools/formats/png_io.h"

namespace {

bool isPalette(SlotRole role) {
    return role == SlotRole::BackgroundPalette || role == SlotRole::TitlePalette;
}

class PaletteCodec final : public SlotCodec {
  public:
    bool exports(SlotRole role, std::span<const uint8_t> bytes) const override {
        // A palette of any other size is left to the raw codec and becomes a .bin.
        return isPalette(role) && bytes.size() == kPaletteBytes;
    }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        entry.file = slot.fileName(".pal");
        folder.copy(entry.file, slot.bytes);
        return {};
    }

    // A .pal holds the slot's bytes whatever the role, as any file may.
    ImportFit imports(std::string_view fileName, SlotRole role) const override {
        if (fileName.ends_with(".pal") || (fileName.ends_with(".png") && isPalette(role))) {
            return Takes{};
        }
        return Declines{};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext& context) const override {
        if (!file.filename().string().ends_with(".png")) return readFile(file, context.limit);
        const Result<IndexedImage> image = readIndexedPng(file.string());
        if (!image) return Error{image.error()};
        // The PNG shows each 6-bit component times 4; the slot keeps the 6 bits.
        Bytes palette(kPaletteBytes, 0);
        // Stops at the shorter of the two, so entries the PNG lacks stay 0, which is black.
        for (size_t i = 0; i < image->palette.size() && i < palette.size(); ++i) {
            // 252 becomes 63, and so does 255: the low two bits are dropped.
            palette[i] = static_cast<uint8_t>(image->palette[i] >> 2);
        }
        return palette;
    }
};

}  // namespace

const SlotCodec& paletteCodec() {
    static const PaletteCodec codec;
    return codec;
}

Bytes shownPalette(std::span<const uint8_t> palette) {
    Bytes rgb(kPaletteBytes, 0);
    for (size_t i = 0; i < rgb.size() && i < palette.size(); ++i) {
        // 63 becomes 252, which the shift in importSlot turns back into exactly 63.
        rgb[i] = static_cast<uint8_t>((palette[i] & 0x3F) << 2);
    }
    return rgb;
}
