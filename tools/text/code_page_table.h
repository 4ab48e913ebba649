#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// The characters of a DOS code page as the VGA font shows them: bytes 1 to 31
// and 127 are the PC's graphic symbols (smileys, arrows, the house), the upper
// half is the code page proper. Used to pick glyphs from Unicode console fonts
// and to turn UTF-8 texts back into issue bytes.
class CodePageTable {
  public:
    // "cp437" or "cp852"; nothing for any other name.
    static std::optional<CodePageTable> named(std::string_view name);

    char32_t toUnicode(uint8_t byte) const { return unicode_[byte]; }
    // The byte for a character: ASCII and the C0 controls stand for themselves,
    // so CR, LF, TAB and the markup pass through; nothing for a character the
    // code page lacks.
    std::optional<uint8_t> fromUnicode(char32_t c) const;

    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::array<char32_t, 256> unicode_{};
    std::unordered_map<char32_t, uint8_t> bytes_;
};

// One UTF-8 character at `at` (below text.size()): the code point and its
// length, nothing when the bytes there are not UTF-8 (overlong forms and
// surrogates included).
std::optional<std::pair<char32_t, size_t>> decodeUtf8At(std::string_view text, size_t at);

// Decodes UTF-8 into code points; nothing when the text is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);
