/*
 * Passes GIF slots through unchanged in both directions; the role decides the export, the file
 * ending the import.
 */
#include "tools/issue/codecs/gif_codec.h"

namespace {

class GifCodec final : public SlotCodec {
  public:
    bool exports(SlotRole role, std::span<const uint8_t>) const override {
        // The bytes are not looked at, so a slot of this role gets the .gif ending whatever it
        // holds.
        return role == SlotRole::Gif;
    }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        entry.file = slot.fileName(".gif");
        folder.copy(entry.file, slot.bytes);
        return {};
    }

    // Whatever the role: a slot may hold any bytes.
    ImportFit imports(std::string_view fileName, SlotRole) const override {
        if (fileName.ends_with(".gif")) return Takes{};
        return Declines{};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext& context) const override {
        // The limit is the room the issue has left for this slot's bytes.
        return readFile(file, context.limit);
    }
};

}  // namespace

const SlotCodec& gifCodec() {
    static const GifCodec codec;
    return codec;
}
