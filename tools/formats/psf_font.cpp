/*
 * Reads a Linux console font, gzip-compressed or not, and picks from it the 256 glyphs a code page
 * needs. Loading inflates the file into memory under a size limit and hands the bytes to the
 * parser, which reduces both header formats to the same few numbers so that one set of checks
 * covers them. The parser then copies the glyph bits and, if the font has one, reads the Unicode
 * table that follows them. Building the issue font later inverts that table to find the glyph for
 * each byte.
 */
#include "tools/formats/psf_font.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "tools/support/file_io.h"

namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeTable = 0x02 | 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;
// No console font comes near this; it bounds what a damaged .gz may inflate to.
constexpr size_t kMaxFontFile = 8 << 20;

// Little-endian. The caller must have checked that four bytes exist at `at`; each byte is widened
// before its shift, since shifting a promoted int by 24 could reach the sign bit.
uint32_t readU32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// PSF1 table: 16-bit characters per glyph, 0xFFFE opens multi-character
// sequences (not single glyph meanings, so skipped), 0xFFFF ends the glyph.
void readPsf1Table(std::span<const uint8_t> table, std::vector<std::vector<char32_t>>& unicode) {
    size_t glyph = 0;
    bool inSequence = false;
    // A lone last byte is ignored, and terminators beyond the last glyph end the loop. A table
    // that stops early leaves the remaining glyphs without characters.
    for (size_t i = 0; i + 1 < table.size() && glyph < unicode.size(); i += 2) {
        const char32_t c = static_cast<char32_t>(table[i] | table[i + 1] << 8);
        if (c == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (c == 0xFFFE) {
            // Stays set until the glyph ends: 0x0041, 0xFFFE, 0x0065, 0x0301, 0xFFFF records only
            // U+0041.
            inSequence = true;
        } else if (!inSequence) {
            unicode[glyph].push_back(c);
        }
    }
}

// PSF2 table: UTF-8 characters per glyph, 0xFE opens sequences, 0xFF ends the glyph.
void readPsf2Table(std::span<const uint8_t> table, std::vector<std::vector<char32_t>>& unicode) {
    size_t glyph = 0;
    size_t i = 0;
    // Neither 0xFE nor 0xFF occurs in UTF-8, so the raw bytes can be split at them before
    // decoding.
    while (i < table.size() && glyph < unicode.size()) {
        size_t end = i;
        while (end < table.size() && table[end] != 0xFF) ++end;
        size_t single = i;
        while (single < end && table[single] != 0xFE) ++single;
        const auto chars = decodeUtf8(
            std::string_view(reinterpret_cast<const char*>(table.data() + i), single - i));
        // If decoding fails the glyph gets no characters, but it is still counted, so later
        // entries stay with their own glyphs.
        if (chars) unicode[glyph].assign(chars->begin(), chars->end());
        ++glyph;
        i = end + 1;
    }
}

}  // namespace

Result<PsfFont> PsfFont::parse(std::span<const uint8_t> bytes) {
    int width = 0, height = 0;
    uint64_t count = 0, glyphSize = 0, start = 0;
    bool hasTable = false;
    if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
        const uint8_t mode = bytes[2];
        width = 8;
        height = bytes[3];
        count = (mode & kPsf1Mode512) ? 512 : 256;
        glyphSize = height;
        start = 4;
        hasTable = (mode & kPsf1ModeTable) != 0;
    } else if (bytes.size() >= 32 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
        start = readU32(bytes, 8);
        hasTable = (readU32(bytes, 12) & kPsf2HasTable) != 0;
        count = readU32(bytes, 16);
        glyphSize = readU32(bytes, 20);
        // Clamped before the cast so that a huge value cannot turn negative; 65536 still fails the
        // 8x16 check below.
        height = static_cast<int>(std::min<uint32_t>(readU32(bytes, 24), 1u << 16));
        width = static_cast<int>(std::min<uint32_t>(readU32(bytes, 28), 1u << 16));
        // The glyphs start where the header says it ends. A longer header is skipped over, while a
        // shorter one would make header fields count as glyph bits.
        if (start < 32) {
            return Error{"broken PSF2 header"};
        }
    } else {
        return Error{"not a PSF console font"};
    }
    if (width != 8 || height != 16) {
        return Error{"glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                     ", not 8x16"};
    }
    if (glyphSize != kGlyphBytes) {
        return Error{"glyphs take " + std::to_string(glyphSize) + " bytes, not 16"};
    }
    // issueFont copies the first 256 glyphs without a check of its own, so it relies on this
    // minimum.
    if (count < 256) {
        return Error{"has " + std::to_string(count) + " glyphs, needs at least 256"};
    }
    // For a PSF1 font of 512 glyphs this is 4 + 512 * 16 = 8196, which is also where its table
    // begins.
    const uint64_t end = start + count * glyphSize;  // all terms below 2^33: no wrap
    if (end > bytes.size()) {
        return Error{"cut short: glyph data ends past the end of the file"};
    }
    PsfFont font;
    font.glyphCount = static_cast<int>(count);
    font.glyphs.assign(bytes.begin() + static_cast<ptrdiff_t>(start),
                       bytes.begin() + static_cast<ptrdiff_t>(end));
    // With a table there is one list per glyph, possibly empty; an empty outer vector is how
    // issueFont knows there was no table.
    font.unicode.assign(hasTable ? count : 0, {});
    if (hasTable) {
        const auto table = bytes.subspan(static_cast<size_t>(end));
        if (bytes[0] == kPsf1Magic[0]) {
            readPsf1Table(table, font.unicode);
        } else {
            readPsf2Table(table, font.unicode);
        }
    }
    return font;
}

Result<PsfFont> PsfFont::load(const std::string& path) {
    struct GzCloser {
        void operator()(gzFile_s* f) const { gzclose(f); }
    };
    Result<InputFile> input = InputFile::open(path);
    if (!input) return Error{input.error()};
    if (input->size() > kMaxFontFile) return Error{"too large for a console font"};
    // gzclose closes the descriptor it was given, so zlib gets a duplicate and `input` keeps its
    // own.
    const int fd = input->duplicateDescriptor();
    if (fd < 0) return Error{std::strerror(errno)};
    // gzread passes a file without a gzip header through unchanged, so plain .psf files take the
    // same path.
    std::unique_ptr<gzFile_s, GzCloser> file(gzdopen(fd, "rb"));
    // zlib owns the descriptor only once gzdopen succeeds; until then it has to be closed here.
    if (!file) {
        ::close(fd);
        return Error{std::strerror(ENOMEM)};
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const int n = gzread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            return Error{"cannot read (damaged compressed data)"};
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        // The earlier check saw only the size on disk. This one runs after each chunk, so a small
        // file that inflates enormously is stopped at most 16 KiB past the limit.
        if (bytes.size() > kMaxFontFile) {
            return Error{"too large for a console font"};
        }
    }
    return parse(bytes);
}

std::vector<uint8_t> PsfFont::issueFont(const CodePageTable* codePage, int* missing) const {
    std::vector<uint8_t> font(256 * kGlyphBytes, 0);
    if (missing) *missing = 0;
    if (!codePage || unicode.empty()) {
        std::copy(glyphs.begin(), glyphs.begin() + font.size(), font.begin());
        return font;
    }
    std::unordered_map<char32_t, int> glyphOf;
    // Runs downwards so that the lowest glyph overwrites the others: if glyphs 200 and 5 both list
    // U+0041, 5 is kept.
    for (int g = glyphCount - 1; g >= 0; --g) {
        for (char32_t c : unicode[g]) glyphOf[c] = g;
    }
    // Byte 0 is left blank and is not counted as missing.
    for (int b = 1; b < 256; ++b) {
        const auto it = glyphOf.find(codePage->toUnicode(static_cast<uint8_t>(b)));
        if (it == glyphOf.end()) {
            if (missing) ++*missing;
            continue;
        }
        std::copy_n(glyphs.begin() + it->second * kGlyphBytes, kGlyphBytes,
                    font.begin() + b * kGlyphBytes);
    }
    return font;
}
