/*
 * Keeps the character tables of four code pages and converts between their bytes, Unicode and
 * UTF-8. named fills the 256 entries of unicode_, which turns a byte into its character by index,
 * and indexBytes derives the sorted bytes_ from it, which fromUnicode searches for the way back.
 * The two must agree, so indexBytes runs after unicode_ changes. withRedrawn works on a copy and
 * asks canRedraw, which looks in that same index, before it changes a byte. The UTF-8 functions
 * stand alone and keep no state.
 */
#include "common/code_page_table.h"

#include <algorithm>
#include <array>

namespace {

// What the VGA character generator draws for bytes 0 to 31 and 127.
constexpr char32_t kControlGlyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kHouse = 0x2302;

// The upper halves, bytes 0x80 to 0xFF, as IBM published them (glibc's iconv
// agrees byte for byte; a test checks it). Our own, so that the browser, whose
// libc has none of them, and Windows decode exactly as Linux does.
using UpperHalf = std::array<char32_t, 128>;
// Entry 0 is byte 0x80, so byte b is read at b - 128 and the order of the entries is the mapping
// itself.
constexpr UpperHalf kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr UpperHalf kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
constexpr UpperHalf kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151,
    0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557,
    0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB,
    0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170,
    0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// CWI-2 is code page 437 with the Hungarian capitals and double-acute letters
// that 437 lacks in place of eight of its letters. Our own table, so that every
// platform decodes it alike (iconv's CWI differs from it in some symbols).
constexpr std::pair<uint8_t, char32_t> kCwi2Letters[] = {
    {0x8D, 0x00CD}, {0x8F, 0x00C1}, {0x93, 0x0151}, {0x95, 0x00D3},
    {0x96, 0x0171}, {0x97, 0x00DA}, {0x98, 0x0170}, {0xA7, 0x0150}};

// The unaccented letter of U+00C0 to U+017F, by Unicode's decomposition; the
// letters without one (Ø, Ł, ß, ...) by the letter they are drawn from.
constexpr char kBaseLetters[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

}  // namespace

// kBaseLetters has one letter for each of the 192 code points, and the range check keeps the index
// inside it: U+00E9 gives index 41, an 'e'.
char unaccentedLetter(char32_t c) { return c >= 0xC0 && c <= 0x17F ? kBaseLetters[c - 0xC0] : 0; }

// The size of c decides the length, one to four bytes, and each byte after the first carries six
// bits: U+2551 becomes E2 95 91. The value is not checked here, so callers pass a real code point,
// not a surrogate or one above U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The high bits of the lead byte tell how many bytes follow, and its low bits start the code
// point. A continuation byte (10xxxxxx) or 0xF8 and above cannot lead, so it gives nothing.
std::optional<std::pair<char32_t, size_t>> decodeUtf8At(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80) return std::pair{char32_t{lead}, size_t{1}};
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // at + extra is the index of the character's last byte. In a text of 3 bytes, a three-byte
    // character fits at 0 (last index 2) but not at 1 (last index 3).
    if (at + extra >= text.size()) return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by extra: the least code point that needs that many following bytes. C0 AF would
    // decode to 0x2F, below the 0x80 that one following byte calls for, so it is refused as
    // overlong.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, extra + 1};
}

std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room for the code points.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto decoded = decodeUtf8At(text, i);
        if (!decoded) return std::nullopt;
        out += decoded->first;
        i += decoded->second;
    }
    return out;
}

// Names match exactly, capitals included. "cwi2" starts from the cp437 upper half and has its own
// letters laid over it below.
std::optional<CodePageTable> CodePageTable::named(std::string_view name) {
    const UpperHalf* upper = nullptr;
    if (name == "cp437" || name == "cwi2") upper = &kCp437;
    if (name == "cp850") upper = &kCp850;
    if (name == "cp852") upper = &kCp852;
    if (!upper) return std::nullopt;

    CodePageTable table;
    table.name_ = name;
    for (int b = 0; b < 32; ++b) table.unicode_[b] = kControlGlyphs[b];
    for (int b = 32; b < 127; ++b) table.unicode_[b] = static_cast<char32_t>(b);
    table.unicode_[127] = kHouse;
    for (int b = 128; b < 256; ++b) table.unicode_[b] = (*upper)[b - 128];
    // This has to come after the upper half is copied, which would overwrite these letters, and
    // before indexBytes, which would otherwise still find the 437 characters.
    if (name == "cwi2") {
        for (const auto& [byte, letter] : kCwi2Letters) table.unicode_[byte] = letter;
    }
    table.indexBytes();
    return table;
}

// Rebuilds the index from nothing, so it can be run again after any change to unicode_. Byte 0 is
// left out, and so are characters below 0x80, which fromUnicode answers without the index. At most
// 255 pairs result, which is the size of bytes_.
void CodePageTable::indexBytes() {
    byteCount_ = 0;
    for (int b = 1; b < 256; ++b) {
        const char32_t c = unicode_[b];
        if (c >= 0x80 && c != 0xFFFD) bytes_[byteCount_++] = {c, static_cast<uint8_t>(b)};
    }
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(byteCount_);
    // Pairs order by byte within a character, so the first of each is the lowest.
    std::sort(bytes_.begin(), end);
    // A character can be shown by two bytes: in cp850, U+00B6 is both the control glyph 0x14 and
    // the upper-half byte 0xF4. Only the pair with 0x14 is kept, so fromUnicode gives 0x14.
    const auto last = std::unique(bytes_.begin(), end,
                                  [](const auto& a, const auto& b) { return a.first == b.first; });
    byteCount_ = static_cast<size_t>(last - bytes_.begin());
}

// The tables are built on the first call, which C++ makes safe between threads, and are not
// changed afterwards, so the returned pointer stays valid and can be shared. An unknown name gives
// null.
const CodePageTable* CodePageTable::known(std::string_view name) {
    static const std::array<CodePageTable, kNames.size()> tables = [] {
        std::array<CodePageTable, kNames.size()> all;
        // The result is dereferenced unchecked, so a name added to kNames must also be one that
        // named accepts.
        for (size_t i = 0; i < kNames.size(); ++i) all[i] = *named(kNames[i]);
        return all;
    }();
    for (const CodePageTable& table : tables) {
        if (table.name() == name) return &table;
    }
    return nullptr;
}

std::string CodePageTable::toUtf8KeepingControls(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed, in which case an upper-half byte would be negative and could not
        // serve as an index.
        const auto b = static_cast<unsigned char>(c);
        // Low bytes bypass unicode_, which holds the screen glyphs: through it a CR (13) would
        // come out as the note U+266A.
        if (b < 0x80) {
            out += c;
        } else {
            appendUtf8(out, unicode_[b]);
        }
    }
    return out;
}

std::optional<uint8_t> CodePageTable::fromUnicode(char32_t c) const {
    // Answered by value, not by glyph: U+000D gives 13, while U+266A, the glyph of byte 13,
    // reaches the same byte through the index.
    if (c < 0x80) return static_cast<uint8_t>(c);
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(byteCount_);
    // No indexed pair has byte 0, so {c, 0} sorts just before the pair for c, and the search ends
    // on that pair or on the first greater character.
    const auto it = std::lower_bound(bytes_.begin(), end, std::pair<char32_t, uint8_t>{c, 0});
    if (it == end || it->first != c) return std::nullopt;
    return it->second;
}

// Only upper-half bytes can be redrawn, and only as a valid character from U+0080 up that is not
// the replacement character.
bool CodePageTable::canRedraw(uint8_t byte, char32_t letter) const {
    if (byte < 0x80 || letter < 0x80 || letter > 0x10FFFF || letter == 0xFFFD) return false;
    if (letter >= 0xD800 && letter <= 0xDFFF) return false;
    const std::optional<uint8_t> at = fromUnicode(letter);
    // Either no byte has the letter yet, or this very byte does. In cp437 U+00E9 is byte 0x82, so
    // 0x82 may take it and 0x83 may not.
    return !at || *at == byte;
}

CodePageTable CodePageTable::withRedrawn(const Redrawn& redrawn) const {
    CodePageTable table = *this;
    for (const auto& [byte, letter] : redrawn) {
        // Asks the copy, not this table, and the map goes through the bytes in rising order. If
        // 0x80 and 0x81 of cp437 are both to become U+0151, 0x80 gets it and 0x81 is refused.
        if (!table.canRedraw(byte, letter)) continue;
        table.unicode_[byte] = letter;
        table.redrawn_[byte] = letter;
        // Later letters are judged against the earlier ones.
        table.indexBytes();
    }
    return table;
}
