/*
 * Turns text slots into two files, the stored bytes and a UTF-8 copy, and records a checksum of
 * each so that ExtractedText can later tell which one was edited. On import a .utf8.txt runs
 * through encodeText, which walks the text once, converting characters and line ends and
 * collecting problems, with transliterate as its helper for characters the code page lacks. Any
 * problem makes the import fail, so a partly encoded text never reaches the slot.
 */
#include "tools/issue/codecs/text_codec.h"

#include <cstdio>
#include <optional>

#include "common/code_page_table.h"
#include "tools/issue/extracted_text.h"

namespace {

bool isText(SlotRole role) {
    return role == SlotRole::Contents || role == SlotRole::Title || role == SlotRole::Article;
}

std::string hex(char32_t c) {
    char text[16];
    // Pads to at least four digits, so 0x151 prints as U+0151.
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
            folder.codePage ? folder.codePage->toUtf8KeepingControls(raw) : std::string(raw);
        // Only a view into utf8, which has to live until the checksum below is taken.
        const std::span<const uint8_t> copy(reinterpret_cast<const uint8_t*>(utf8.data()),
                                            utf8.size());
        folder.copy(entry.utf8, copy);
        folder.copy(entry.file, slot.bytes);
        // So that pack can tell later which of the two the maker edited.
        entry.fileChecksum = ExtractedText::checksum(slot.bytes);
        entry.utf8Checksum = ExtractedText::checksum(copy);
        return {};
    }

    // The stored bytes, and their UTF-8 copy at up to 3 bytes a code page byte.
    uint64_t exportedBytes(std::span<const uint8_t> bytes) const override {
        // 1000 stored bytes count as 4000: 1000 for the .txt and up to 3000 for the copy.
        return 4 * static_cast<uint64_t>(bytes.size());
    }

    // Whatever the role: a slot may hold any bytes.
    ImportFit imports(std::string_view fileName, SlotRole) const override {
        if (fileName.ends_with(".txt")) return Takes{};
        return Declines{};
    }

    Result<Bytes> importSlot(const std::filesystem::path& file, SlotRole,
                             const ImportContext& context) const override {
        Result<Bytes> bytes = readFile(file, context.limit);
        // A plain .txt is returned byte for byte, line ends included; a failed read leaves here
        // too, with its own error.
        if (!bytes || !file.filename().string().ends_with(".utf8.txt")) return bytes;
        EncodedText text = encodeText(*bytes, context.codePage, context.translit);
        if (text.problems.empty()) return std::move(text.bytes);
        // The returned error names the first problem only; the full list goes to context.problems
        // when the caller supplied one.
        const TextProblem& first = text.problems.front();
        Error error{"line " + std::to_string(first.line) + ": " + first.message + " (column " +
                    std::to_string(first.column) + ")"};
        if (context.problems) {
            context.problems->insert(context.problems->end(), text.problems.begin(),
                                     text.problems.end());
            if (text.unlisted > 0) {
                context.problems->push_back(
                    {0, 0, "... and " + std::to_string(text.unlisted) + " more like these"});
            }
        }
        return error;
    }
};

}  // namespace

const SlotCodec& textCodec() {
    static const TextCodec codec;
    return codec;
}

std::u32string transliterate(char32_t c, const CodePageTable& codePage) {
    std::u32string candidates[2];
    switch (c) {
        case U'\u2018':
        case U'\u2019':
        case U'\u201A':
        case U'\u201B':
        case U'\u2032':
            candidates[0] = U"'";
            break;
        case U'\u201C':
        case U'\u201D':
        case U'\u201E':
        case U'\u201F':
        case U'\u2033':
            candidates[0] = U"\"";
            break;
        case U'\u2010':
        case U'\u2011':
        case U'\u2012':
        case U'\u2013':
        case U'\u2014':
        case U'\u2015':
        case U'\u2212':
            candidates[0] = U"-";
            break;
        case U'\u2026':
            candidates[0] = U"...";
            break;
        case U'\u00A0':
        case U'\u2002':
        case U'\u2003':
        case U'\u2009':
        case U'\u202F':
            candidates[0] = U" ";
            break;
        // Hungarian double acute: the umlaut is the nearest a code page without it has.
        case U'\u0150':
            candidates[0] = U"\u00D6";
            break;
        case U'\u0151':
            candidates[0] = U"\u00F6";
            break;
        case U'\u0170':
            candidates[0] = U"\u00DC";
            break;
        case U'\u0171':
            candidates[0] = U"\u00FC";
            break;
        default:
            break;
    }
    if (const char base = unaccentedLetter(c)) candidates[1] = std::u32string(1, base);
    for (const std::u32string& candidate : candidates) {
        if (candidate.empty()) continue;
        bool stored = true;
        for (const char32_t k : candidate) stored = stored && codePage.fromUnicode(k).has_value();
        if (stored) return candidate;
    }
    // The empty result makes encodeText report the character as a problem.
    return {};
}

EncodedText encodeText(std::span<const uint8_t> utf8, const CodePageTable* codePage,
                       bool translit) {
    std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    // A byte order mark is not part of the text: it is neither stored nor counted as a column,
    // with or without a code page.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    EncodedText out;
    // One byte a character at most, but CR LF for LF: room for the common
    // case at once, instead of doubling through a large file.
    out.bytes.reserve(text.size() + text.size() / 16);
    int32_t line = 1, column = 1;
    char32_t previous = 0;
    // The message is built only for a problem that is listed.
    const auto problem = [&](auto message) {
        // With 1500 problems, 1000 are listed and unlisted ends at 500.
        if (out.problems.size() < kMaxListedProblems) {
            out.problems.push_back({line, column, message()});
        } else {
            ++out.unlisted;
        }
    };
    for (size_t at = 0; at < text.size();) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. Without a
        // code page this single byte is the whole character.
        char32_t c = static_cast<unsigned char>(text[at]);
        size_t length = 1;
        if (codePage) {
            const auto decoded = decodeUtf8At(text, at);
            if (!decoded) {
                problem([&] {
                    char byte[8];
                    std::snprintf(byte, sizeof byte, "0x%02X",
                                  static_cast<unsigned char>(text[at]));
                    return std::string("byte ") + byte + " is not valid UTF-8";
                });
                // Skips one byte only, so decoding picks up again at the next valid character;
                // each bad byte is a problem and a column of its own.
                ++at, ++column;
                continue;
            }
            std::tie(c, length) = *decoded;
        }
        at += length;
        if (c == U'\n') {
            // A CR before this LF was already handled as a character in the previous round, so
            // only a lone LF gains one. Without a code page, "a", LF, "b" becomes 61 0D 0A 62, and
            // the same text with CR LF gives the same bytes.
            if (previous != U'\r') out.bytes.push_back(13);
            out.bytes.push_back(10);
            ++line, column = 1, previous = c;
            continue;
        }
        previous = c;
        if (!codePage) {
            out.bytes.push_back(static_cast<uint8_t>(c));
        } else if (const std::optional<uint8_t> byte = codePage->fromUnicode(c)) {
            out.bytes.push_back(*byte);
        } else if (const std::u32string nearest =
                       translit ? transliterate(c, *codePage) : std::u32string();
                   !nearest.empty()) {
            // One character may become several bytes: where the code page has the full stop but
            // not U+2026, the ellipsis is stored as three of them.
            for (const char32_t k : nearest) out.bytes.push_back(*codePage->fromUnicode(k));
        } else {
            problem([&] { return "character " + hex(c) + " has no byte in " + codePage->name(); });
        }
        // Counts source characters, not stored bytes, so an ellipsis written as three dots still
        // moves the column by one.
        ++column;
    }
    return out;
}
