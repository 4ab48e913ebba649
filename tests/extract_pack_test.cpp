/*
 * Runs zptool's extract and pack commands on issues built in memory, on a hand-made folder and,
 * where the build names one, on the demo issue. The usual path is bytes to an issue file, extract
 * to a folder, perhaps an edit there, pack to a new executable, then a look at its slots through
 * Archive. Helpers at the top make the raw inputs: PSF fonts, directory integers and a complete
 * folder with its manifest.json. Failure cases check exit codes and error text as well. Files live
 * in a TempDir local to a test or to one of its cases, so results cannot leak between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "magazine/archive.h"
#include "magazine/issue_writer.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"
#include "support/tool_run.h"
#include "tools/formats/font_sheet.h"
#include "tools/formats/png_io.h"
#include "tools/issue/slot_layout.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// The fixture issues are deliberately broken (GIF slots that hold no GIF, short
// fonts, no slots at all), so pack needs --force for them; the demo is clean.
Bytes roundTrip(const TempDir& dir, const fs::path& issue, bool force = true) {
    // The checks here are EXPECT because gtest's ASSERT macros need a function that returns void.
    // After a failed extract, pack therefore still runs and reports its own failure too.
    const ToolRun extract = zptool({"extract", issue.string(), "-o", (dir / "folder").string()});
    EXPECT_EQ(extract.code, 0) << extract.err;
    std::vector<std::string> args = {"pack", (dir / "folder").string(), "-o",
                                     (dir / "packed.exe").string()};
    if (force) args.push_back("--force");
    const ToolRun pack = zptool(args);
    EXPECT_EQ(pack.code, 0) << pack.err;
    return fileBytes(dir / "packed.exe");
}

// Copies a slot out of the archive. A null data pointer becomes empty Bytes, so a slot without
// data compares equal to an empty one and its length is not asked for.
Bytes slotOf(const Archive& archive, int slot) {
    const uint8_t* data = archive.slotData(slot);
    return data ? Bytes(data, data + archive.slotLength(slot)) : Bytes{};
}

// Overwrites four bytes in place, lowest byte first: 100000 (0x000186A0) is stored as A0 86 01 00.
// The buffer must already reach at + 4, since nothing grows it.
void putInt32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A console font of 8x16 glyphs where glyph g's rows are all g & 0xFF, with an
// optional Unicode table: glyph g stands for the character `unicodeOf(g)`.
Bytes psf2(int glyphs, int height, bool table, char32_t (*unicodeOf)(int) = nullptr) {
    // The PSF2 header is 32 bytes, all integers little-endian. Fields not set below, such as the
    // version at offset 4, stay zero.
    Bytes font(32, 0);
    const uint8_t magic[4] = {0x72, 0xB5, 0x4A, 0x86};
    std::copy(magic, magic + 4, font.begin());
    putInt32(font, 8, 32);
    // Bit 0 of the flags announces a Unicode table after the glyphs. With `table` true,
    // `unicodeOf` must not be null, because it is called for each glyph below.
    putInt32(font, 12, table ? 1 : 0);
    putInt32(font, 16, static_cast<uint32_t>(glyphs));
    // Bytes per glyph come first, then the height. They are the same number because a row 8 pixels
    // wide fills exactly one byte.
    putInt32(font, 20, static_cast<uint32_t>(height));
    putInt32(font, 24, static_cast<uint32_t>(height));
    putInt32(font, 28, 8);
    for (int g = 0; g < glyphs; ++g)
        font.insert(font.end(), static_cast<size_t>(height), static_cast<uint8_t>(g));
    if (table) {
        for (int g = 0; g < glyphs; ++g) {
            const char32_t c = unicodeOf(g);
            // The table holds UTF-8. Ü (U+00DC) takes the two-byte branch and gives C3 9C; ☺
            // (U+263A) takes the three-byte branch and gives E2 98 BA. Characters must lie below
            // 0x10000, as there is no four-byte branch.
            if (c < 0x80) {
                font.push_back(static_cast<uint8_t>(c));
            } else if (c < 0x800) {
                font.push_back(static_cast<uint8_t>(0xC0 | c >> 6));
                font.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else {
                font.push_back(static_cast<uint8_t>(0xE0 | c >> 12));
                font.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                font.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            }
            // 0xFF closes the glyph's entry. It cannot occur inside UTF-8, so it is unambiguous.
            font.push_back(0xFF);
        }
    }
    return font;
}

// A PSF1 font: two magic bytes, a mode of 0 (256 glyphs, no Unicode table) and the glyph height,
// then the rows. All rows are 0x18, so for height 16 the file is 4 + 256 * 16 = 4100 bytes.
Bytes psf1(int height) {
    Bytes font = {0x36, 0x04, 0x00, static_cast<uint8_t>(height)};
    font.resize(4 + 256 * static_cast<size_t>(height), 0x18);
    return font;
}

// A hand-made folder: background picture and palette from one PNG, the font
// from `fontFile`, a UTF-8 contents and title, an article and a GIF slot.
void handMadeFolder(const fs::path& folder, const std::string& fontFile) {
    // The font file is only named in the manifest, not written; the caller has to put it into the
    // folder before packing.
    fs::create_directories(folder);
    Bytes pixels(640 * 480);
    // Each pixel is its column divided by 3, from 0 to 213, so all rows are alike and the values
    // fit a byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 640 / 3);
    Bytes palette(768);
    // Components are multiples of 4 from 0 to 252, so reducing them to 6 bits loses nothing:
    // component 5 is 20 here and must be 5 in the packed slot.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64 * 4);
    EXPECT_TRUE(writeIndexedPng((folder / "back.png").string(), pixels, 640, 480, palette));
    // Padded by characters, not bytes: Ü and ☺ take one column each.
    writeText(folder / "contents.utf8.txt", "Über alles\n☺ Hello" + std::string(33, ' ') + "6\n");
    writeText(folder / "title.utf8.txt", "Zephyrine 9.\n");
    // Without the .utf8 in its name this text should be packed as it is. The CR LF and the
    // unfinished last line would show any conversion.
    writeText(folder / "article.txt", "raw\r\nbytes");
    writeText(folder / "picture.gif", "GIF89a");
    // The manifest covers the looser forms too: two slots fed by one PNG, a spare slot without a
    // file, and a last slot without a role. The order of the entries is the order of the slots.
    writeText(folder / "manifest.json", R"({"slots": [
        {"role": "background", "file": "back.png"},
        {"role": "background-palette", "file": "back.png"},
        {"role": "spare"},
        {"role": "font", "file": ")" + fontFile +
                                            R"("},
        {"role": "contents", "file": "contents.utf8.txt"},
        {"role": "title", "file": "title.utf8.txt"},
        {"role": "article", "file": "article.txt"},
        {"file": "picture.gif"}]})");
}

// The Unicode character of glyph g in the test fonts: glyph 300 is the smiley.
char32_t testCharacter(int g) {
    // Glyphs from 128 up, apart from 300 and 301, get characters between U+4E80 and U+4FFF, which
    // code page 437 lacks. Both special glyphs lie beyond 255, so they can reach the packed font
    // only through the Unicode table, not by position.
    return g == 300 ? U'☺' : g == 301 ? U'Ü' : static_cast<char32_t>(g < 128 ? g : 0x4E00 + g);
}

}  // namespace

TEST(ExtractPack, FixtureIssuesComeBackByteForByte) {
    Issue full;
    full.contents = crlfLines({contentsLine("Heading", 0), contentsLine("Article", 6),
                               contentsLine("Picture", 507), contentsLine("Second", 8)});
    full.extra = {text("Article \x82\x00 text\r\n`chred`cn\r\n"), text("GIF89a..."), text("more"),
                  picture(3), palette(1, 2, 3, 4, 5, 6)};
    Issue odd;  // slots whose sizes do not fit their roles stay raw bytes
    odd.background = text("short picture");
    odd.backgroundPalette = text("pal");
    odd.fontBytes = Bytes(100, 0x55);
    Issue withoutTexts;
    withoutTexts.contents = {};
    withoutTexts.title = {};

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"full issue with title picture", full.build()},
        {"odd slot sizes", odd.build()},
        {"no texts", withoutTexts.build()},
        {"empty directory", build({})},
        {"empty program", writeIssue({}, {text("x")})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        // The whole file is compared, program and directory included, not just the slots.
        EXPECT_EQ(roundTrip(dir, write(dir / "zp01.exe", bytes)), bytes);
    }
}

TEST(ExtractPack, DemoIssueComesBackByteForByte) {
#ifdef ZP_DEMO_ISSUE
    const Bytes demo = fileBytes(ZP_DEMO_ISSUE);
    // Stops here if the demo is absent or empty, rather than letting extract fail with a less
    // helpful message.
    ASSERT_FALSE(demo.empty()) << "build the demo issue first: " << ZP_DEMO_ISSUE;
    TempDir dir;
    // Passing false leaves out --force, so this also proves that pack accepts the demo unaided.
    EXPECT_EQ(roundTrip(dir, ZP_DEMO_ISSUE, false), demo);
#else
    GTEST_SKIP() << "built without the demo issue";
#endif
}

TEST(ExtractPack, ExtractWritesBrowsableFiles) {
    Issue issue;
    // Code page 852 is chosen because it disagrees with 437 on byte 0xE9, which is Ú in 852 but Θ
    // in 437. The check below would fail if --codepage were ignored; 0x82 is é in both.
    issue.contents = crlfLines({contentsLine("Caf\x82", 6)});
    issue.extra = {text("\x82t\xE9\r\n")};
    TempDir dir;
    ASSERT_EQ(zptool({"extract", write(dir / "zp.exe", issue.build()).string(), "-o",
                      (dir / "f").string(), "--codepage", "cp852"})
                  .code,
              0);
    const auto utf8 = fileBytes(dir / "f" / "006-article-6.utf8.txt");
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), "étÚ\r\n");  // cp852, CR LF kept

    const Result<IndexedImage> background =
        readIndexedPng((dir / "f" / "000-background.png").string());
    ASSERT_TRUE(background) << background.error();
    EXPECT_EQ(background->pixels, issue.background);
    ASSERT_EQ(background->palette.size(), 768u);
    // Index 3 * 255 is the first component of the last colour, so the brightest 6-bit value, 63,
    // appears as 252.
    EXPECT_EQ(background->palette[3 * 255], 63 * 4);  // each 6-bit component shown times 4
    // The .pal file keeps the stored 6-bit components; only the PNG's own palette is scaled up.
    EXPECT_EQ(fileBytes(dir / "f" / "001-background-palette.pal"), issue.backgroundPalette);

    const Result<Bytes> sheetFont = FontSheet::read((dir / "f" / "003-font.png").string());
    ASSERT_TRUE(sheetFont) << sheetFont.error();
    EXPECT_EQ(*sheetFont, issue.fontBytes);
}

TEST(ExtractPack, SlotsOutOfOrderAreReportedAndPackedContiguously) {
    const Bytes program = text("MZ");
    auto withGap = [&] {  // 3 unused bytes between slot 0 and slot 1
        Bytes image = program;
        // Three bytes are copied from each string. For "de" the third is its terminating zero,
        // which pop_back then removes.
        for (const char* s : {"abc", "---", "de"}) image.insert(image.end(), s, s + 3);
        image.pop_back();
        // The directory begins at 2 + 3 + 3 + 2 = 10. It holds an offset and a length for both
        // slots, then two closing integers. Slot offsets count from the end of the program, so
        // slot 1 is at 6, not 8.
        const size_t dir = image.size();
        image.resize(dir + 24);
        putInt32(image, dir, 0), putInt32(image, dir + 4, 3);
        putInt32(image, dir + 8, 6), putInt32(image, dir + 12, 2);
        // The closing pair is the size of everything after the program, 34 - 2 = 32, and the size
        // of the directory including this pair, 2 * 8 + 8 = 24.
        putInt32(image, dir + 16, static_cast<uint32_t>(image.size() - program.size()));
        putInt32(image, dir + 20, 24);
        return image;
    };
    auto overlapping = [&] {  // slot 1 "cdef" starts inside slot 0 "abcd"
        Bytes image = writeIssue(program, {text("abcd"), text("ef")});
        // Slot 1's entry sits 16 bytes from the end, just before the 8 closing bytes. Slot 0
        // covers 0 to 4, so an offset of 2 overlaps it by two bytes.
        putInt32(image, image.size() - 16, 2);
        putInt32(image, image.size() - 12, 4);
        return image;
    };
    auto tailBeforeDirectory = [&] {  // 5 bytes after the last slot
        Bytes image = writeIssue(program, {text("abcd")});
        // With one slot the directory is 16 bytes, so the extra bytes land right before it.
        image.insert(image.end() - 16, 5, 'x');
        // The recorded size has to grow with the insertion, from 20 to 25; otherwise the file
        // would be wrong in a second way and no longer test just the tail.
        putInt32(image, image.size() - 8, static_cast<uint32_t>(image.size() - program.size()));
        return image;
    };
    auto outside = [&] {  // slot 1 points far past the end of the file
        Bytes image = writeIssue(program, {text("abcd"), {}});
        putInt32(image, image.size() - 16, 100000);
        putInt32(image, image.size() - 12, 5);
        return image;
    };
    const std::vector<std::tuple<std::string, Bytes, std::string>> cases = {
        {"gap", withGap(), "slot 1 starts after a gap of 3 bytes"},
        {"outside", outside(), "slot 1 (offset 100000, length 5) lies outside the file"},
        {"overlap", overlapping(), "slot 1 starts 2 bytes before the end of the slot before it"},
        {"tail", tailBeforeDirectory(), "5 bytes lie between the last slot and the directory"},
    };
    for (const auto& [name, bytes, problem] : cases) {
        SCOPED_TRACE(name);
        const SlotLayout layout = SlotLayout::of(*openArchive(bytes));
        EXPECT_FALSE(layout.inOrder);
        // Comparing the whole list means one fault must give exactly one problem, with no
        // follow-up reports.
        EXPECT_EQ(layout.problems, std::vector<std::string>{problem});

        TempDir dir;
        const fs::path issue = write(dir / "zp.exe", bytes);
        const ToolRun extract = zptool({"extract", issue.string(), "-o", (dir / "f").string()});
        // The problem is looked for on standard output, since a bad layout is a remark and not an
        // error: the folder is still written and can be packed.
        EXPECT_NE(extract.out.find(problem), std::string::npos) << extract.out;
        EXPECT_NE(extract.out.find("pack writes"), std::string::npos);
        // Two or three slots are no issue the reader can show: --force.
        ASSERT_EQ(
            zptool({"pack", (dir / "f").string(), "-o", (dir / "p.exe").string(), "--force"}).code,
            0);

        const Bytes packed = fileBytes(dir / "p.exe");
        const auto before = openArchive(bytes), after = openArchive(packed);
        EXPECT_TRUE(SlotLayout::of(*after).inOrder);
        // Contents must survive although the layout changes. In the overlap case the shared "cd"
        // is written twice, once in "abcd" and once in "cdef".
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(slotOf(*after, slot), slotOf(*before, slot));
    }
}

TEST(ExtractPack, PacksHandMadeFolder) {
    // One font has a Unicode table and 512 glyphs, so glyphs must be picked by character; the
    // other has no table, so glyph number and byte value are the same.
    const std::vector<std::pair<std::string, Bytes>> fonts = {
        {"font.psf", psf2(512, 16, true, testCharacter)},
        {"font1.psf", psf1(16)},
    };
    for (const auto& [fontFile, fontBytes] : fonts) {
        SCOPED_TRACE(fontFile);
        TempDir dir;
        handMadeFolder(dir / "f", fontFile);
        write(dir / "f" / fontFile, fontBytes);
        // No --force here: the hand-made folder has to pass pack's own checks.
        const ToolRun pack =
            zptool({"pack", (dir / "f").string(), "-o", (dir / "zp.exe").string()});
        ASSERT_EQ(pack.code, 0) << pack.err;

        const auto archive = openArchive(fileBytes(dir / "zp.exe"));
        EXPECT_EQ(archive->ripper->bytes[0], 'M');  // zptool's own DOS program
        EXPECT_EQ(archive->ripper->bytes[1], 'Z');
        const Bytes background = slotOf(*archive, 0);
        ASSERT_EQ(background.size(), 307200u);
        // Pixel 641 is row 1, column 1, so the expected value is 1 / 3 = 0.
        EXPECT_EQ(background[641], 641 % 640 / 3);
        const Bytes palette = slotOf(*archive, 1);
        ASSERT_EQ(palette.size(), 768u);
        EXPECT_EQ(palette[5], 5);  // components back to 6 bits
        EXPECT_EQ(slotOf(*archive, 2), Bytes{});
        const Bytes font = slotOf(*archive, 3);
        // The slot holds 256 glyphs of 16 bytes, even when the source font has 512.
        ASSERT_EQ(font.size(), 4096u);
        if (fontFile == "font.psf") {
            // Glyph rows repeat the low byte of the glyph number, so the value tells which glyph
            // was taken: 300 gives 44 and 301 gives 45.
            EXPECT_EQ(font[16 * 1], 300 & 0xFF);     // byte 1 is the smiley in code page 437
            EXPECT_EQ(font[16 * 0x9A], 301 & 0xFF);  // 0x9A is Ü
            EXPECT_EQ(font[16 * 'A' + 7], 'A');
            // Glyph 0xB0 exists but its table entry names another character. Picking by position
            // would give 0xB0 here instead of 0.
            EXPECT_EQ(font[16 * 0xB0], 0);  // a character the font lacks stays blank
        } else {
            EXPECT_EQ(font[16 * 'A'], 0x18);
        }
        // The literal is split after \x9A because the "be" that follows would be read as more hex
        // digits. The source lines end in LF alone, and packing must turn that into CR LF.
        EXPECT_EQ(slotOf(*archive, 4), crlfLines({"\x9A"
                                                  "ber alles",
                                                  contentsLine("\x01 Hello", 6)}));
        EXPECT_EQ(slotOf(*archive, 5), text("Zephyrine 9.\r\n"));
        EXPECT_EQ(slotOf(*archive, 6), text("raw\r\nbytes"));
        EXPECT_EQ(slotOf(*archive, 7), text("GIF89a"));
    }
}

TEST(ExtractPack, FontSheetTakesAnyPngColourType) {
    const Bytes font = fixtures::font();
    TempDir dir;
    ASSERT_TRUE(FontSheet::write((dir / "indexed.png").string(), font));
    // The same sheet as an RGB picture, as a paint program might save it.
    std::vector<uint32_t> rgb(FontSheet::kWidth * FontSheet::kHeight);
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 16; ++r) {
            for (int k = 0; k < 8; ++k) {
                // Characters fill a grid of 16 by 16 cells, each 8 wide and 16 high, on a sheet
                // 128 pixels wide. For c = 65, r = 2, k = 1 the index is (4 * 16 + 2) * 128 + 1 *
                // 8 + 1 = 8457.
                const size_t at = static_cast<size_t>((c / 16) * 16 + r) * 128 + (c % 16) * 8 + k;
                // The top bit is the leftmost pixel. Light and dark grey stand in for pure white
                // and black, so the reader has to judge brightness instead of matching exact
                // colours.
                rgb[at] = (font[16 * c + r] & (0x80 >> k)) ? 0xE0E0E0 : 0x202020;
            }
        }
    }
    ASSERT_TRUE(writeRgbPng((dir / "rgb.png").string(), rgb.data(), 128, 256));
    for (const char* name : {"indexed.png", "rgb.png"}) {
        const Result<Bytes> read = FontSheet::read((dir / name).string());
        ASSERT_TRUE(read) << name << ": " << read.error();
        EXPECT_EQ(*read, font) << name;
    }
}

TEST(ExtractPack, PackErrorsAreOneLineAndExitCodeOne) {
    // Each case damages one thing in a folder that is otherwise complete. The message is searched
    // for as a part of the error output, so it may leave out what comes before or after.
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> spoil;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"PNG not indexed",
         [](const fs::path& f) {
             std::vector<uint32_t> pixels(640 * 480, 0x123456);
             // An ASSERT inside a lambda leaves only the lambda; the test body would carry on with
             // the folder as it then is.
             ASSERT_TRUE(writeRgbPng((f / "back.png").string(), pixels.data(), 640, 480));
         },
         "back.png: not an indexed PNG (slot 0, background)"},
        {"wrong picture size",
         [](const fs::path& f) {
             const Bytes pixels(320 * 200, 1), palette(768, 9);
             ASSERT_TRUE(writeIndexedPng((f / "back.png").string(), pixels, 320, 200, palette));
         },
         "back.png: picture is 320x200, must be 640x480 (slot 0, background)"},
        {"missing slot file", [](const fs::path& f) { fs::remove(f / "article.txt"); },
         "article.txt: No such file or directory (slot 6, article)"},
        {"PSF not a font", [](const fs::path& f) { write(f / "font.psf", text("hello")); },
         "font.psf: not a PSF console font (slot 3, font)"},
        {"PSF cut short",
         [](const fs::path& f) {
             Bytes font = psf2(256, 16, false);
             // The full font is 32 + 256 * 16 = 4128 bytes, so 1000 keeps the header whole and
             // ends among the glyphs.
             font.resize(1000);
             write(f / "font.psf", font);
         },
         "font.psf: cut short"},
        {"PSF 8x14", [](const fs::path& f) { write(f / "font.psf", psf1(14)); },
         "font.psf: glyphs are 8x14, not 8x16"},
        {"PSF too few glyphs",
         [](const fs::path& f) { write(f / "font.psf", psf2(128, 16, false)); },
         "font.psf: has 128 glyphs, needs at least 256"},
        {"text not in the code page",
         [](const fs::path& f) { writeText(f / "title.utf8.txt", "Zephyrine 9. 中\n"); },
         "title.utf8.txt: line 1: character U+4E2D has no byte in cp437"},
        {"no manifest", [](const fs::path& f) { fs::remove(f / "manifest.json"); },
         "manifest.json: No such file or directory"},
        {"slots out of order",
         [](const fs::path& f) { writeText(f / "manifest.json", R"({"slots": [{"slot": 1}]})"); },
         "slot 0: listed as slot 1"},
        {"slot number not a number",
         [](const fs::path& f) {
             // A nested value makes sure that the message gives the JSON type and does not try to
             // print the value as a number.
             writeText(f / "manifest.json", R"({"slots": [{"slot": [[0]]}]})");
         },
         "slot 0: listed as slot of type array"},
        {"role not a name",
         [](const fs::path& f) {
             writeText(f / "manifest.json", R"({"slots": [{"role": {"a": [1]}}]})");
         },
         "slot 0: unknown role of type object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        handMadeFolder(dir / "f", "font.psf");
        // The sound font must be written before spoil runs, because several cases overwrite it.
        write(dir / "f" / "font.psf", psf2(256, 16, false));
        c.spoil(dir / "f");
        const ToolRun pack =
            zptool({"pack", (dir / "f").string(), "-o", (dir / "zp.exe").string()});
        EXPECT_EQ(pack.code, 1);
        EXPECT_TRUE(pack.err.starts_with("zptool: ")) << pack.err;
        EXPECT_NE(pack.err.find(c.message), std::string::npos) << pack.err;
        // Exactly one newline means one line of error and no second message caused by the first.
        EXPECT_EQ(std::count(pack.err.begin(), pack.err.end(), '\n'), 1) << pack.err;
        // A failed pack must not leave an output file behind.
        EXPECT_FALSE(fs::exists(dir / "zp.exe"));
    }
}

TEST(ExtractPack, ExtractRefusesWhatIsNoIssue) {
    TempDir dir;
    // Empty bytes mean that no file is written at all. In the last case both closing integers are
    // 0x0FFFFFFF, far more than the 16 bytes the file has.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"missing", {}},
        {"too short", text("MZ")},
        {"directory before the file", text("MZ......\xFF\xFF\xFF\x0F\xFF\xFF\xFF\x0F")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path issue = dir / (name + ".exe");
        if (!bytes.empty()) write(issue, bytes);
        const ToolRun run = zptool({"extract", issue.string(), "-o", (dir / "out").string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.starts_with("zptool: ")) << run.err;
    }
    // Wrong usage has its own exit code, 2, apart from the 1 for a bad input, and it wins here
    // although x.exe does not exist.
    EXPECT_EQ(zptool({"extract", (dir / "x.exe").string()}).code, 2);  // no -o
}

// After extract, a text is there twice: stored bytes and a UTF-8 copy. Pack
// takes whichever was edited, and refuses rather than drop an edit.
TEST(ExtractPack, PackTakesTheEditedTextAndNeverDropsAnEdit) {
    Issue issue;
    issue.contents = crlfLines({contentsLine("Story", 6)});
    issue.extra = {text("Caf\x82 au lait\r\nline two\r\n")};
    const std::string stored = "006-article-6.txt", copy = "006-article-6.utf8.txt";
    const auto replaceIn = [](const fs::path& file, const std::string& from,
                              const std::string& to) {
        // Replaces the first occurrence only. `from` must be in the file: otherwise find returns
        // npos and replace throws std::out_of_range.
        std::string contents = fileContents(file);
        contents.replace(contents.find(from), from.size(), to);
        writeText(file, contents);
    };
    struct Case {
        std::string name;
        std::function<void(const fs::path& folder)> edit;
        std::string slot;  // what slot 6 holds then; empty: pack refuses with `err`
        std::string err;   // after "zptool: ", FOLDER standing for the folder's path
    };
    const std::vector<Case> cases = {
        {"nothing edited", [](const fs::path&) {}, "Caf\x82 au lait\r\nline two\r\n", ""},
        {"the copy edited", [&](const fs::path& f) { replaceIn(f / copy, "au lait", "crème"); },
         "Caf\x82 cr\x8Ame\r\nline two\r\n", ""},
        {"the stored bytes edited", [&](const fs::path& f) { replaceIn(f / stored, "two", "2"); },
         "Caf\x82 au lait\r\nline 2\r\n", ""},
        {"both edited alike",
         [&](const fs::path& f) {
             // The same edit in both files is no conflict, because the copy converts to the very
             // bytes stored.
             replaceIn(f / stored, "two", "2");
             replaceIn(f / copy, "two", "2");
         },
         "Caf\x82 au lait\r\nline 2\r\n", ""},
        {"the copy edited, the stored bytes deleted",
         [&](const fs::path& f) {
             replaceIn(f / copy, "two", "2");
             // This edit goes away with the file on the next line. The "3" must not appear in the
             // slot, which shows that the copy alone was used.
             replaceIn(f / stored, "two", "3");
             fs::remove(f / stored);
         },
         "Caf\x82 au lait\r\nline 2\r\n", ""},
        {"the copy deleted", [&](const fs::path& f) { fs::remove(f / copy); },
         "Caf\x82 au lait\r\nline two\r\n", ""},
        {"a character the code page lacks",
         [&](const fs::path& f) { replaceIn(f / copy, "two", "\xE2\x80\x9Ctwo\xE2\x80\x9D"); }, "",
         "FOLDER/" + copy +
             ": line 2: character U+201C has no byte in cp437 (column 6, slot 6, article)\nzptool: "
             "FOLDER/" +
             copy + ": line 2: character U+201D has no byte in cp437 (column 10, slot 6, article)"},
        {"both edited",
         [&](const fs::path& f) {
             replaceIn(f / stored, "two", "2");
             replaceIn(f / copy, "two", "II");
         },
         "", "slot 6: both FOLDER/" + stored + " and FOLDER/" + copy + " were edited; keep one"},
        {"an edit and a manifest without checksums",
         [&](const fs::path& f) {
             replaceIn(f / copy, "two", "2");
             nlohmann::json manifest = nlohmann::json::parse(fileContents(f / "manifest.json"));
             // Without both checksums pack can see that the files differ but not which one
             // changed, so it must refuse even though only the copy was edited.
             for (nlohmann::json& slot : manifest["slots"]) {
                 slot.erase("fileCrc32");
                 slot.erase("utf8Crc32");
             }
             writeText(f / "manifest.json", manifest.dump(2));
         },
         "",
         "slot 6: both FOLDER/" + stored + " and FOLDER/" + copy +
             " differ, and the manifest does not say which was edited (it records no "
             "checksums); keep one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir / "f", packed = dir / "packed.exe";
        ASSERT_EQ(zptool({"extract", write(dir / "zp.exe", issue.build()).string(), "-o",
                          folder.string()})
                      .code,
                  0);
        // The edit has to come after extract, which records in the manifest the checksums that
        // edits are judged by.
        c.edit(folder);
        const ToolRun pack = zptool({"pack", folder.string(), "-o", packed.string(), "--force"});
        if (c.slot.empty()) {
            std::string err = c.err;
            // Each pass searches from the start again until no placeholder is left, so the
            // temporary path must not itself contain the word FOLDER.
            for (size_t at; (at = err.find("FOLDER")) != std::string::npos;)
                err.replace(at, 6, folder.string());
            EXPECT_EQ(pack.code, 1);
            // The output is compared whole, so two unencodable characters must give two lines in
            // text order. Columns count characters, not bytes: after "line " the opening quote is
            // column 6, and the closing one, after "two", is column 10.
            EXPECT_EQ(pack.err, "zptool: " + err + "\n");
            EXPECT_FALSE(fs::exists(packed));
            continue;
        }
        ASSERT_EQ(pack.code, 0) << pack.err;
        const Archive archive(std::make_unique<Ripper>(fileBytes(packed)));
        EXPECT_EQ(slotOf(archive, 6), text(c.slot));
    }
}
