#include "tools/issue/codecs/picture_codec.h"

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "tools/formats/png_io.h"
#include "tools/issue/codecs/palette_codec.h"

namespace {

bool isPicture(SlotRole role) {
    return role == SlotRole::Background || role == SlotRole::TitlePicture;
}

class PictureCodec final : public SlotCodec {
  public:
    bool exports(SlotRole role, std::span<const uint8_t> bytes) const override {
        return isPicture(role) && bytes.size() == static_cast<size_t>(kPictureBytes);
    }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        // A title picture is the only one of its role, so its palette follows it.
        const int64_t paletteSlot = slot.info.role == SlotRole::Background
                                        ? slot_map::kBackgroundPalette
                                        : slot_map::titlePaletteSlot(slot.slot);
        entry.file = slot.fileName(".png");
        const std::string path = (folder.path / entry.file).string();
        const Status written =
            writeIndexedPng(path, slot.bytes, kScreenWidth, kScreenHeight,
                            shownPalette(slot.archive.slot(static_cast<int32_t>(paletteSlot))));
        if (!written) return Error{path + ": " + written.error()};
        return {};
    }

    uint64_t exportedBytes(std::span<const uint8_t>) const override {
        return pngBound(kScreenWidth, kScreenHeight);
    }

    // PNGs stand for three kinds of slot; the codec of pictures names them all
    // when a PNG is given for any other, since none of the three then takes it.
    ImportFit imports(std::string_view fileName, SlotRole role) const override {
        if (!fileName.ends_with(".png")) return Declines{};
        if (isPicture(role)) return Takes{};
        return Refuses{
            "a PNG stands for a picture (role background or title-picture), a palette "
            "(background-palette, title-palette) or a font sheet (font), not for the role " +
            std::string(roleName(role))};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext&) const override {
        Result<IndexedImage> image = readIndexedPng(file.string(), {kScreenWidth, kScreenHeight});
        if (!image) return Error{image.error()};
        return std::move(image->pixels);
    }
};

}  // namespace

const SlotCodec& pictureCodec() {
    static const PictureCodec codec;
    return codec;
}
