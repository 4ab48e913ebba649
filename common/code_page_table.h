#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The characters of a DOS code page as the VGA font shows them: bytes 1 to 31
// and 127 are the PC's graphic symbols (smileys, arrows, the house), the upper
// half is the code page proper. Used to pick glyphs from Unicode console fonts
// and to turn UTF-8 texts back into issue bytes.
class CodePageTable {
  public:
    // "cp437", "cp850", "cp852" or "cwi2" (kNames); nothing for any other name.
    static std::optional<CodePageTable> named(std::string_view name);
    // The same, made once and kept for the program's life.
    static const CodePageTable* known(std::string_view name);
    static constexpr std::array<std::string_view, 4> kNames = {"cp437", "cp850", "cp852", "cwi2"};

    char32_t toUnicode(uint8_t byte) const { return unicode_[byte]; }
    // The bytes as UTF-8 with bytes below 128 kept as they are, control bytes
    // included: the UTF-8 copies of an issue's texts.
    std::string toUtf8KeepingControls(std::string_view bytes) const;
    // The byte for a character: ASCII and the C0 controls stand for themselves,
    // so CR, LF, TAB and the markup pass through; nothing for a character the
    // code page lacks.
    std::optional<uint8_t> fromUnicode(char32_t c) const;

    const std::string& name() const { return name_; }

    // Upper-half bytes whose glyph an issue redrew as another letter, and the
    // letter: the table that reads them so. Every letter keeps one byte, so
    // a letter the table has at another byte cannot be one (canRedraw).
    using Redrawn = std::map<uint8_t, char32_t>;
    bool canRedraw(uint8_t byte, char32_t letter) const;
    // This table with the bytes read as redrawn; the ones canRedraw refuses are
    // left as they are.
    CodePageTable withRedrawn(const Redrawn& redrawn) const;
    const Redrawn& redrawn() const { return redrawn_; }

  private:
    // Fills bytes_ from unicode_.
    void indexBytes();

    std::string name_;
    std::array<char32_t, 256> unicode_{};
    // The characters from U+0080 up with the lowest byte showing each, sorted
    // for fromUnicode; flat, so that a table copies without allocating.
    std::array<std::pair<char32_t, uint8_t>, 255> bytes_{};
    size_t byteCount_ = 0;
    Redrawn redrawn_;
};

// One UTF-8 character at `at` (below text.size()): the code point and its
// length, nothing when the bytes there are not UTF-8 (overlong forms and
// surrogates included).
std::optional<std::pair<char32_t, size_t>> decodeUtf8At(std::string_view text, size_t at);

void appendUtf8(std::string& out, char32_t c);

// The ASCII letter under U+00C0 to U+017F (by decomposition, or the letter it is
// drawn from: Ø, Ł, ß); 0 outside that range.
char unaccentedLetter(char32_t c);

// Decodes UTF-8 into code points; nothing when the text is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);
