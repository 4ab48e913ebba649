#include "tools/issue/codecs/slot_codec.h"

#include <cstdio>
#include <optional>

#include "tools/issue/codecs/font_codec.h"
#include "tools/issue/codecs/gif_codec.h"
#include "tools/issue/codecs/palette_codec.h"
#include "tools/issue/codecs/picture_codec.h"
#include "tools/issue/codecs/raw_codec.h"
#include "tools/issue/codecs/text_codec.h"

namespace {

// Every format but the raw one, which takes whatever none of them does.
const SlotCodec* const kCodecs[] = {&pictureCodec(), &paletteCodec(), &fontCodec(), &textCodec(),
                                    &gifCodec()};

}  // namespace

std::string SlotToExport::fileName(std::string_view ending) const {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", slot);
    std::string name = prefix;
    name += roleName(info.role);
    if (info.item != 0) {
        name += '-';
        name += std::to_string(info.item);
    }
    name += ending;
    return name;
}

uint64_t pngBound(uint64_t width, uint64_t height) {
    // A filter byte a row; deflate's stored blocks add 5 bytes each 16 KiB;
    // signature, chunks and a 256-entry palette stay under 1 KiB.
    const uint64_t raw = (width + 1) * height;
    return raw + 5 * (raw / 16383 + 1) + 1024;
}

const SlotCodec& exporterFor(SlotRole role, std::span<const uint8_t> bytes) {
    for (const SlotCodec* codec : kCodecs) {
        if (codec->exports(role, bytes)) return *codec;
    }
    return rawCodec();
}

Result<const SlotCodec*> importerFor(std::string_view fileName, SlotRole role) {
    std::optional<std::string> refusal;
    for (const SlotCodec* codec : kCodecs) {
        ImportFit fit = codec->imports(fileName, role);
        if (std::holds_alternative<Takes>(fit)) return codec;
        if (auto* refuses = std::get_if<Refuses>(&fit); refuses && !refusal) {
            refusal = std::move(refuses->reason);
        }
    }
    if (refusal) return Error{*refusal};
    return &rawCodec();
}
