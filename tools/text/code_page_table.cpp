/*
 * Maps the 256 byte values of a DOS code page to Unicode and back, with the UTF-8 coding this
 * needs. A table holds both directions: unicode_ by byte, and bytes_ by character, which named()
 * derives from the finished unicode_. known() builds the tables once and hands out pointers to
 * them, while withRedrawn() returns a changed copy and updates both directions together. A byte
 * without a character of its own holds 0xFFFD, which named() keeps out of the way back.
 */
#include "tools/text/code_page_table.h"

#include "common/codepage.h"

namespace {

// What the VGA character generator draws for bytes 0 to 31 and 127.
constexpr char32_t kControlGlyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kHouse = 0x2302;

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

// The string is indexed by distance from U+00C0, so every entry must keep its place: U+00E9 is
// entry 41, an 'e'. Outside the range the result is 0, also for plain ASCII letters. The signs ×
// and ÷ lie inside it and give 'x' and '/'.
char unaccentedLetter(char32_t c) { return c >= 0xC0 && c <= 0x17F ? kBaseLetters[c - 0xC0] : 0; }

// Each following byte carries 6 bits, and the lead byte carries the rest along with the length
// mark: U+0151 becomes C5 91. The value is not checked, so c must be a valid code point.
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

// Gives the code point and the number of bytes it took, or nothing if the sequence is malformed.
// `at` must be inside the text, as the lead byte is read without a check.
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
    // at + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // text is refused before the loop reads past it.
    if (at + extra >= text.size()) return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, by number of following bytes. C1 81 would
    // give 0x41, which is below 0x80, so this overlong form is refused.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, extra + 1};
}

// All or nothing: one malformed sequence discards what was decoded before it. An empty text gives
// an empty string, not a failure.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto decoded = decodeUtf8At(text, i);
        if (!decoded) return std::nullopt;
        out += decoded->first;
        i += decoded->second;
    }
    return out;
}

// Names must match exactly, in lower case; others give nothing.
std::optional<CodePageTable> CodePageTable::named(std::string_view name) {
    std::string iconvName;
    if (name == "cp437" || name == "cwi2") iconvName = "CP437";
    if (name == "cp850") iconvName = "CP850";
    if (name == "cp852") iconvName = "CP852";
    if (iconvName.empty()) return std::nullopt;

    CodePageTable table;
    table.name_ = name;
    for (int b = 0; b < 32; ++b) table.unicode_[b] = kControlGlyphs[b];
    for (int b = 32; b < 127; ++b) table.unicode_[b] = static_cast<char32_t>(b);
    table.unicode_[127] = kHouse;
    for (int b = 128; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const auto decoded = decodeUtf8(codepageToUtf8(std::string_view(&byte, 1), iconvName));
        // A byte whose conversion fails or gives anything but one code point is marked 0xFFFD.
        table.unicode_[b] = decoded && decoded->size() == 1 ? (*decoded)[0] : 0xFFFD;
    }
    // Has to come before bytes_ is filled, or the way back would still lead to the eight replaced
    // letters.
    if (name == "cwi2") {
        for (const auto& [byte, letter] : kCwi2Letters) table.unicode_[byte] = letter;
    }
    // Runs downward so that the lowest byte wins where two share a character: § is both glyph 21
    // and byte 245 in cp850, and goes back to 21. Byte 0 gets no entry.
    for (int b = 255; b >= 1; --b) {
        if (table.unicode_[b] != 0xFFFD) table.bytes_[table.unicode_[b]] = static_cast<uint8_t>(b);
    }
    return table;
}

// The tables are built on the first call and live until the program ends, so the pointers stay
// valid. Each entry of kNames must be a name that named() accepts, because its result is taken
// unchecked.
const CodePageTable* CodePageTable::known(std::string_view name) {
    static const std::array<CodePageTable, kNames.size()> tables = [] {
        std::array<CodePageTable, kNames.size()> all;
        for (size_t i = 0; i < kNames.size(); ++i) all[i] = *named(kNames[i]);
        return all;
    }();
    for (const CodePageTable& table : tables) {
        if (table.name() == name) return &table;
    }
    return nullptr;
}

// Bytes below 0x80 bypass the table, so a line feed stays one instead of becoming the glyph
// U+25D9.
std::string CodePageTable::toUtf8KeepingControls(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            appendUtf8(out, unicode_[b]);
        }
    }
    return out;
}

// ASCII answers for itself without the map. Byte 10 is therefore reached both from U+000A and,
// through the map, from its glyph U+25D9.
std::optional<uint8_t> CodePageTable::fromUnicode(char32_t c) const {
    if (c < 0x80) return static_cast<uint8_t>(c);
    const auto it = bytes_.find(c);
    if (it == bytes_.end()) return std::nullopt;
    return it->second;
}

// A letter that leads back to another byte is refused, since bytes_ holds one byte per letter; the
// byte's own present letter is accepted. Only the upper half can be redrawn.
bool CodePageTable::canRedraw(uint8_t byte, char32_t letter) const {
    if (byte < 0x80 || letter < 0x80 || letter > 0x10FFFF || letter == 0xFFFD) return false;
    if (letter >= 0xD800 && letter <= 0xDFFF) return false;
    const std::optional<uint8_t> at = fromUnicode(letter);
    return !at || *at == byte;
}

// Entries are checked against the copy as changed so far, so order counts: a letter given to one
// byte is refused to a later one, and a letter given up earlier can be taken. Refused entries are
// skipped silently.
CodePageTable CodePageTable::withRedrawn(const Redrawn& redrawn) const {
    CodePageTable table = *this;
    for (const auto& [byte, letter] : redrawn) {
        if (!table.canRedraw(byte, letter)) continue;
        const char32_t was = table.unicode_[byte];
        // The old letter's way back is removed only if it leads to this byte, as another byte may
        // share the letter and own the entry.
        if (const auto it = table.bytes_.find(was);
            it != table.bytes_.end() && it->second == byte) {
            table.bytes_.erase(it);
        }
        table.unicode_[byte] = letter;
        table.bytes_[letter] = byte;
        table.redrawn_[byte] = letter;
    }
    return table;
}
