/*
 * Walks the name once, copying valid UTF-8 sequences whole and writing the rest as visible
 * escapes. The length helper's 0 means that the byte at hand is escaped alone and the walk tries
 * again at the next one, so each turn moves on by at least one byte. A backslash already in the
 * name is copied as it stands.
 */
#include "common/printable_name.h"

#include <cstddef>
#include <cstdint>

namespace {

// How many bytes the valid UTF-8 sequence at `at` takes, 0 when the byte there
// starts none (overlong forms, surrogates and code points past U+10FFFF
// included).
size_t utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const size_t left = text.size() - at;
    const uint8_t lead = byte(0);
    // Only the second byte's range depends on the lead: E0 80 would start an overlong form, so E0
    // needs A0 or more, while ED stops at 9F to keep surrogates out. The length is tested first,
    // so a sequence cut off by the end of the text is never read past it.
    const auto follows = [&](size_t count, uint8_t low, uint8_t high) {
        if (left < count + 1 || byte(1) < low || byte(1) > high) return false;
        for (size_t i = 2; i <= count; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return false;
        }
        return true;
    };
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return follows(2, 0xA0, 0xBF) ? 3 : 0;
    if (lead == 0xED) return follows(2, 0x80, 0x9F) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF) return follows(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0) return follows(3, 0x90, 0xBF) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return follows(3, 0x80, 0xBF) ? 4 : 0;
    if (lead == 0xF4) return follows(3, 0x80, 0x8F) ? 4 : 0;
    return 0;
}

void appendEscaped(std::string& out, uint8_t byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

std::string printableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        const auto lead = static_cast<uint8_t>(name[at]);
        const size_t length = utf8Length(name, at);
        // U+0080..U+009F: C2 80..C2 9F.
        const bool c1 = length == 2 && lead == 0xC2 && static_cast<uint8_t>(name[at + 1]) < 0xA0;
        if (length == 0 || lead < 0x20 || lead == 0x7F || c1) {
            // A C1 control is valid UTF-8, so both its bytes are escaped together: C2 9B becomes
            // \xc2\x9b.
            const size_t escaped = c1 ? 2 : 1;
            for (size_t i = 0; i < escaped; ++i) {
                appendEscaped(out, static_cast<uint8_t>(name[at + i]));
            }
            at += escaped;
            continue;
        }
        out.append(name, at, length);
        at += length;
    }
    return out;
}
