#include "tools/codecs/text_codec.h"

#include <cstdio>
#include <optional>

#include "common/codepage.h"

namespace {

bool isText(SlotRole role) {
    return role == SlotRole::Contents || role == SlotRole::Title || role == SlotRole::Article;
}

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

class TextCodec final : public SlotCodec {
  public:
    bool exports(SlotRole role, std::span<const uint8_t>) const override { return isText(role); }

    Status exportSlot(const SlotToExport& slot, ExportFolder& folder,
                      FolderSlot& entry) const override {
        entry.file = slot.fileName(".txt");
        entry.utf8 = slot.fileName(".utf8.txt");
        const std::string_view raw(reinterpret_cast<const char*>(slot.bytes.data()),
                                   slot.bytes.size());
        const std::string utf8 =
            folder.codepage == "raw"
                ? std::string(raw)
                : codepageToUtf8(raw, folder.codepage == "cp852" ? "CP852" : "CP437");
        folder.copy(entry.utf8, {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
        folder.copy(entry.file, slot.bytes);
        return {};
    }

    // Whatever the role: a slot may hold any bytes.
    ImportFit imports(std::string_view fileName, SlotRole) const override {
        if (fileName.ends_with(".txt")) return Takes{};
        return Declines{};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const CodePageTable* codePage) const override {
        Result<Bytes> bytes = readFile(file);
        if (!bytes || !file.filename().string().ends_with(".utf8.txt")) return bytes;
        return encodeText(*bytes, codePage);
    }
};

}  // namespace

const SlotCodec& textCodec() {
    static const TextCodec codec;
    return codec;
}

Result<Bytes> encodeText(std::span<const uint8_t> utf8, const CodePageTable* codePage) {
    std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::u32string chars;
    if (codePage) {
        const auto decoded = decodeUtf8(text);
        if (!decoded) return Error{"not valid UTF-8"};
        chars = *decoded;
    } else {
        for (char c : text) chars += static_cast<char32_t>(static_cast<unsigned char>(c));
    }
    Bytes out;
    int line = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            if (i == 0 || chars[i - 1] != U'\r') out.push_back(13);
            out.push_back(10);
            ++line;
            continue;
        }
        const std::optional<uint8_t> byte =
            codePage ? codePage->fromUnicode(c) : std::optional<uint8_t>(static_cast<uint8_t>(c));
        if (!byte) {
            return Error{"line " + std::to_string(line) + ": character " + hex(c) +
                         " has no byte in " + codePage->name()};
        }
        out.push_back(*byte);
    }
    return out;
}
