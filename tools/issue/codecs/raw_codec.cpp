/*
 * Copies bytes unchanged both ways and accepts everything, which makes it the fallback of
 * exporterFor and importerFor.
 */
#include "tools/issue/codecs/raw_codec.h"

namespace {

class RawCodec final : public SlotCodec {
  public:
    bool exports(SlotRole, std::span<const uint8_t>) const override { return true; }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        entry.file = slot.fileName(".bin");
        folder.copy(entry.file, slot.bytes);
        return {};
    }

    // Because this takes any name, the codec must stay out of kCodecs: there it would win over a
    // refusal collected from another codec.
    ImportFit imports(std::string_view, SlotRole) const override { return Takes{}; }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext& context) const override {
        return readFile(file, context.limit);
    }
};

}  // namespace

const SlotCodec& rawCodec() {
    static const RawCodec codec;
    return codec;
}
