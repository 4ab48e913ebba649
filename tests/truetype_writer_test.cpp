// The web font of the HTML edition, loaded and drawn by FreeType: every glyph
// must come back at 16 pixels an em as the bitmap it was made from.
#include "tools/formats/truetype_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"
#include "support/tool_run.h"
#include "tools/issue/issue_file.h"
#include "tools/text/issue_text.h"

namespace fs = std::filesystem;

namespace {

using GlyphCell = std::array<uint8_t, PixelGlyph::kHeight>;

struct FreeTypeLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType with one face read from the font's bytes (which must outlive it).
class LoadedFont {
  public:
    explicit LoadedFont(const std::vector<uint8_t>& bytes) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return;
        library_.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face) != 0) {
            return;
        }
        face_.reset(face);
        if (FT_Set_Pixel_Sizes(face, 0, PixelGlyph::kHeight) != 0) face_.reset();
    }
    FT_Face face() const { return face_.get(); }

    // The glyph of `c` drawn into the 8x16 cell, the baseline 13 rows down;
    // nothing when FreeType fails, draws outside the cell, advances other than
    // 8 pixels or, in grey, draws a pixel neither black nor white.
    std::optional<GlyphCell> draw(char32_t c, FT_Int32 loadFlags) const {
        FT_Face f = face_.get();
        if (FT_Load_Char(f, c, FT_LOAD_RENDER | loadFlags) != 0) return std::nullopt;
        const FT_GlyphSlot slot = f->glyph;
        if (slot->advance.x != PixelGlyph::kWidth * 64) return std::nullopt;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphCell cell{};
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    if (line[col] != 0 && line[col] != 255) return std::nullopt;
                    if (line[col] == 0) continue;
                } else if (!(line[col / 8] & (0x80 >> (col % 8)))) {
                    continue;
                }
                const int x = slot->bitmap_left + static_cast<int>(col);
                const int y = kPixelFontAscentPixels - slot->bitmap_top + static_cast<int>(row);
                if (x < 0 || x >= PixelGlyph::kWidth || y < 0 || y >= PixelGlyph::kHeight) {
                    return std::nullopt;
                }
                cell[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
            }
        }
        return cell;
    }

  private:
    std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDone> library_;
    std::unique_ptr<FT_FaceRec_, FreeTypeFaceDone> face_;
};

// Monochrome and in grey, hinted as FreeType does by default, as light as a
// browser asks for, and not at all: the squares sit on the pixel grid, so all
// draw the same, with no grey at an edge.
constexpr FT_Int32 kHintings[] = {
    FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME,
    FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING,
    FT_LOAD_TARGET_LIGHT,
    FT_LOAD_NO_HINTING,
};

// Each character's glyph drawn back equals its bitmap, in every hinting and
// through each of the font's character maps, and the line is the 16-pixel cell.
void expectDrawnAsBitmaps(const std::vector<uint8_t>& ttf,
                          const std::vector<std::pair<char32_t, GlyphCell>>& expected) {
    const LoadedFont font(ttf);
    ASSERT_NE(font.face(), nullptr);
    const FT_Size_Metrics& metrics = font.face()->size->metrics;
    EXPECT_EQ(metrics.height, PixelGlyph::kHeight * 64);
    EXPECT_EQ(metrics.ascender, kPixelFontAscentPixels * 64);
    EXPECT_EQ(metrics.ascender - metrics.descender, PixelGlyph::kHeight * 64);
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(font.face()));
    ASSERT_EQ(font.face()->num_charmaps, 2);  // format 4 and format 12
    for (int map = 0; map < font.face()->num_charmaps; ++map) {
        const FT_CharMap charmap = font.face()->charmaps[map];
        ASSERT_EQ(FT_Set_Charmap(font.face(), charmap), 0);
        const bool wholeUnicode = charmap->encoding_id == 10;
        for (const auto& [c, bitmap] : expected) {
            if (c > 0xFFFF && !wholeUnicode) continue;
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t{c} << " map " << map);
            ASSERT_NE(FT_Get_Char_Index(font.face(), c), 0u);
            for (const FT_Int32 hinting : kHintings) {
                const std::optional<GlyphCell> drawn = font.draw(c, hinting);
                ASSERT_TRUE(drawn) << "hinting " << hinting;
                EXPECT_EQ(*drawn, bitmap) << "hinting " << hinting;
            }
        }
    }
}

GlyphCell rowsOf(uint8_t row) {
    GlyphCell cell;
    cell.fill(row);
    return cell;
}

TEST(TrueTypeWriter, EdgeCaseGlyphsDrawBackAsTheirBitmaps) {
    GlyphCell topLeft{}, bottomRight{}, checks{}, stairs{}, split{};
    topLeft[0] = 0x80;
    bottomRight[15] = 0x01;
    for (size_t r = 0; r < checks.size(); ++r) {
        checks[r] = r % 2 ? 0x55 : 0xAA;  // the most separate squares a cell has
        stairs[r] = static_cast<uint8_t>(0xFF >> (r / 2));
        split[r] = r < 8 ? 0xF0 : 0xF3;  // a block going on beside one that begins halfway
    }
    const std::vector<std::pair<char32_t, GlyphCell>> glyphs = {
        {U'A', rowsOf(0xFF)},      {U'B', GlyphCell{}},     {U'C', topLeft}, {U'D', bottomRight},
        {U'E', rowsOf(0x01)},      {U'F', checks},          {U'G', stairs},  {U'H', split},
        {U'\u263A', rowsOf(0x3C)}, {U'\U0001F600', checks},
    };
    PixelFontSpec spec{.family = "Edge Cases", .glyphs = {}};
    for (const auto& [c, rows] : glyphs) spec.glyphs.push_back({c, rows});
    // A second glyph for a character already given is dropped.
    spec.glyphs.push_back({U'A', GlyphCell{}});
    const Result<std::vector<uint8_t>> ttf = writeTrueType(spec);
    ASSERT_TRUE(ttf) << ttf.error();
    expectDrawnAsBitmaps(*ttf, glyphs);
    // The same glyphs, the same bytes.
    EXPECT_EQ(*writeTrueType(spec), *ttf);

    const LoadedFont font(*ttf);
    ASSERT_NE(font.face(), nullptr);
    EXPECT_EQ(font.face()->num_glyphs, 11);  // .notdef and the ten
    EXPECT_EQ(FT_Get_Char_Index(font.face(), U'I'), 0u);
    EXPECT_STREQ(font.face()->family_name, "Edge Cases");
}

TEST(TrueTypeWriter, RefusesWhatNoFontHolds) {
    struct Case {
        std::string family;
        std::vector<char32_t> codePoints;
    };
    std::vector<char32_t> tooMany(0xFFFF), scattered;
    for (size_t i = 0; i < tooMany.size(); ++i) tooMany[i] = static_cast<char32_t>(0x10000 + i);
    // Every other character: a range each, more than the BMP's map can list.
    for (char32_t c = 0x100; c < 0x100 + 2 * 8200; c += 2) scattered.push_back(c);
    const Case cases[] = {
        {"", {U'a'}},         {"Say \"hi\"", {U'a'}}, {std::string(64, 'x'), {U'a'}},
        {"Tab\tbed", {U'a'}}, {"Fine", {0}},          {"Fine", {0xD800}},
        {"Fine", {0xFFFF}},   {"Fine", {0x110000}},   {"Fine", tooMany},
        {"Fine", scattered},
    };
    for (const Case& c : cases) {
        PixelFontSpec spec{.family = c.family, .glyphs = {}};
        for (const char32_t point : c.codePoints) spec.glyphs.push_back({point, rowsOf(0x18)});
        const Result<std::vector<uint8_t>> ttf = writeTrueType(spec);
        EXPECT_FALSE(ttf) << c.family << " " << c.codePoints.size();
    }
    // One glyph fewer than too many is a font; so are no glyphs at all.
    PixelFontSpec most{.family = "Most", .glyphs = {}};
    for (size_t i = 0; i + 1 < tooMany.size(); ++i)
        most.glyphs.push_back({tooMany[i], GlyphCell{}});
    const Result<std::vector<uint8_t>> full = writeTrueType(most);
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(LoadedFont(*full).face()->num_glyphs, 0xFFFF);
    const Result<std::vector<uint8_t>> empty = writeTrueType({.family = "Empty", .glyphs = {}});
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_NE(LoadedFont(*empty).face(), nullptr);
}

// The issue's glyph of each byte at the character the export gives that byte,
// the first byte winning; none for a byte whose glyph the issue lacks.
std::vector<std::pair<char32_t, GlyphCell>> issueGlyphs(const std::vector<uint8_t>& font,
                                                        const CodePageTable& codePage) {
    std::vector<std::pair<char32_t, GlyphCell>> glyphs;
    for (size_t byte = 1; byte < 256 && (byte + 1) * 16 <= font.size(); ++byte) {
        const char32_t c = codePage.toUnicode(static_cast<uint8_t>(byte));
        if (c == 0 || std::any_of(glyphs.begin(), glyphs.end(),
                                  [c](const auto& g) { return g.first == c; })) {
            continue;
        }
        GlyphCell cell;
        std::copy_n(font.begin() + static_cast<ptrdiff_t>(16 * byte), 16, cell.begin());
        glyphs.emplace_back(c, cell);
    }
    return glyphs;
}

TEST(ExportHtmlFont, TheEditionsFontDrawsTheIssuesGlyphs) {
    fixtures::TempDir dir;
    // The demo issue, in code page 437.
    const ToolRun demo = zptool({"export", "html", ZP_DEMO_ISSUE, "-o", (dir / "demo").string()});
    ASSERT_EQ(demo.code, 0) << demo.err;
    const auto magazine = fixtures::openMagazine(fixtures::fileBytes(ZP_DEMO_ISSUE));
    const BitmapFont& demoFont = *magazine->font;
    ASSERT_EQ(demoFont.glyphBytes, 4096);
    const std::vector<uint8_t> demoGlyphs(demoFont.glyphs, demoFont.glyphs + 4096);
    const std::vector<uint8_t> demoTtf = fixtures::fileBytes(dir / "demo" / "font.ttf");
    {
        SCOPED_TRACE("demo");
        expectDrawnAsBitmaps(demoTtf, issueGlyphs(demoGlyphs, codePageNamed("cp437")));
    }

    // An issue whose font ends after glyph 199, read in code page 852.
    fixtures::Issue issue;
    issue.fontBytes.resize(200 * 16);
    issue.contents = fixtures::crlfLines({fixtures::contentsLine("One", 6)});
    issue.extra = {fixtures::crlfLines({"text"})};
    const fs::path file = fixtures::write(dir / "zp02.exe", issue.build());
    const ToolRun short852 = zptool(
        {"export", "html", file.string(), "-o", (dir / "short").string(), "--codepage", "cp852"});
    ASSERT_EQ(short852.code, 0) << short852.err;
    const std::vector<uint8_t> shortTtf = fixtures::fileBytes(dir / "short" / "font.ttf");
    const CodePageTable& cp852 = codePageNamed("cp852");
    {
        SCOPED_TRACE("cp852");
        expectDrawnAsBitmaps(shortTtf, issueGlyphs(issue.fontBytes, cp852));
    }
    const LoadedFont font(shortTtf);
    ASSERT_NE(font.face(), nullptr);
    for (const int byte : {200, 255}) {
        EXPECT_EQ(FT_Get_Char_Index(font.face(), cp852.toUnicode(static_cast<uint8_t>(byte))), 0u)
            << byte;
    }
}

}  // namespace
