/*
 * Moves font slots between the issue and the folder. Every slot of the font role goes out as its
 * raw bytes, and a PNG sheet joins them only when the size is exactly kFontBytes. On the way back
 * the file name picks the path: a .png is read as a sheet, anything else is loaded as PSF and
 * converted with the context's code page.
 */
#include "tools/issue/codecs/font_codec.h"

#include "tools/formats/font_sheet.h"
#include "tools/formats/psf_font.h"

namespace {

bool isPsf(std::string_view fileName) {
    // Case matters: FONT.PSF is not matched here, so importerFor ends at the raw codec for it.
    return fileName.ends_with(".psf") || fileName.ends_with(".psf.gz");
}

class FontCodec final : public SlotCodec {
  public:
    bool exports(SlotRole role, std::span<const uint8_t>) const override {
        return role == SlotRole::Font;
    }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        entry.file = slot.fileName(".bin");
        folder.copy(entry.file, slot.bytes);
        // A failed copy is kept in folder.failure, so success here speaks only for the sheet.
        if (slot.bytes.size() != FontSheet::kFontBytes) return {};
        // The sheet is for looking at; the .bin stays what pack reads.
        entry.sheet = slot.fileName(".png");
        const std::string path = (folder.path / entry.sheet).string();
        const Status written = FontSheet::write(path, slot.bytes);
        if (!written) return Error{path + ": " + written.error()};
        return {};
    }

    uint64_t exportedBytes(std::span<const uint8_t> bytes) const override {
        // Must test the same size as exportSlot, or the bound would leave out the sheet.
        const uint64_t sheet = bytes.size() == FontSheet::kFontBytes
                                   ? pngBound(FontSheet::kWidth, FontSheet::kHeight)
                                   : 0;
        return bytes.size() + sheet;
    }

    ImportFit imports(std::string_view fileName, SlotRole role) const override {
        if (role == SlotRole::Font && (fileName.ends_with(".png") || isPsf(fileName))) {
            return Takes{};
        }
        // Merely declining would let the raw codec store the PSF file itself in the slot.
        if (isPsf(fileName)) {
            return Refuses{"a PSF console font belongs in the font slot, not in the role " +
                           std::string(roleName(role))};
        }
        return Declines{};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext& context) const override {
        if (file.filename().string().ends_with(".png")) return FontSheet::read(file.string());
        const Result<PsfFont> font = PsfFont::load(file.string());
        if (!font) return Error{font.error()};
        return font->issueFont(context.codePage);
    }
};

}  // namespace

const SlotCodec& fontCodec() {
    static const FontCodec codec;
    return codec;
}
