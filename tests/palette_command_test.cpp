// zptool palette: the text colours 254 and 255 set in a folder's palette
// file, .png or .pal, and nothing else of it changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/screen_size.h"
#include "magazine/archive.h"
#include "support/fixtures.h"
#include "support/tool_expect.h"
#include "support/tool_run.h"
#include "tools/formats/png_io.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// Opens the packed issue and copies out slot 1, the palette. The bytes must be copied because the
// archive is a local that is gone when the function returns. A slot without data gives an empty
// vector, which fails the comparison with the expected palette instead of crashing.
Bytes paletteSlotOf(const fs::path& issue) {
    const Archive archive(std::make_unique<Ripper>(fileBytes(issue)));
    const uint8_t* data = archive.slotData(1);
    return data ? Bytes(data, data + archive.slotLength(1)) : Bytes{};
}

}  // namespace

// As after `convert bg.png -colors 64 PNG8:bg.png`: a background of 64 colours,
// whose missing entries pack takes as black, text colours among them.
TEST(PaletteCommand, SetsTheTextColoursOfAReducedPicture) {
    TempDir dir;
    const fs::path folder = dir / "d";
    ASSERT_EQ(zptool({"new", folder.string()}).code, 0);
    Bytes pixels(kPictureBytes), palette(64 * 3);
    // The indexes run only from 0 to 63, so no pixel uses entry 254 or 255, and setting them later
    // has nothing to warn about.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 64);
    // Each component is a multiple of 4, so it survives the cut to 6 bits exactly: 4k >> 2 is k.
    // Entry 63 takes components 189 to 191, thus 4 * 61, 4 * 62 and 4 * 63, listed below as
    // #F4F8FC.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(4 * (i % 64));
    ASSERT_TRUE(writeIndexedPng((folder / "background.png").string(), pixels, kScreenWidth,
                                kScreenHeight, palette));
    const ToolRun before = zptool({"check", folder.string()});
    EXPECT_NE(before.out.find("contrast"), std::string::npos) << before.out;

    // One value has a # and capitals, the other neither, and both forms are taken. A component is
    // printed as its 6-bit value times 4: FF becomes 63 and comes back as FC, while DC (55) and 40
    // (16) come back unchanged.
    const ToolRun set =
        zptool({"palette", folder.string(), "1", "--set", "254=#FFDC40", "--set", "255=fcfcfc"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, (folder / "background.png").string() + ": entry 254 #FCDC40\n" +
                           (folder / "background.png").string() + ": entry 255 #FCFCFC\n");
    EXPECT_EQ(set.err, "");  // no pixel uses them
    const ToolRun listed = zptool({"palette", folder.string(), "1"});
    EXPECT_NE(listed.out.find("\n63 #F4F8FC\n64 #000000\n"), std::string::npos);
    EXPECT_TRUE(listed.out.ends_with("\n254 #FCDC40\n255 #FCFCFC\n")) << listed.out;

    // The picture stays; its palette is the old one with the two entries set.
    const Result<IndexedImage> png = readIndexedPng((folder / "background.png").string());
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->pixels, pixels);
    const ToolRun after = zptool({"check", folder.string()});
    EXPECT_EQ(after.out.find("contrast"), std::string::npos) << after.out;
    ASSERT_EQ(zptool({"pack", folder.string(), "-o", (dir / "zp.exe").string()}).code, 0);
    // The packed palette has all 256 entries. Those from 64 to 253 stay zero here, since the
    // picture's own palette stops at 63.
    Bytes expected(kPaletteBytes, 0);
    for (size_t i = 0; i < palette.size(); ++i) expected[i] = static_cast<uint8_t>(i % 64);
    // The two text colours in 6 bits: FC, DC, 40 become 63, 55, 16, and FC three times becomes 63
    // three times. They fill the last six bytes, 762 to 767.
    const uint8_t text[] = {63, 55, 16, 63, 63, 63};
    std::copy(std::begin(text), std::end(text), expected.end() - 6);
    EXPECT_EQ(paletteSlotOf(dir / "zp.exe"), expected);
}

TEST(PaletteCommand, SetsAnExtractedPalAndSaysWhatIsWrong) {
    TempDir dir;
    const fs::path folder = dir / "x";
    ASSERT_EQ(zptool({"extract", ZP_DEMO_ISSUE, "-o", folder.string()}).code, 0);
    const fs::path pal = folder / "001-background-palette.pal";
    // Read before the set, so that the comparison covers the whole file and not just the changed
    // entry.
    Bytes expected = fileBytes(pal);
    ASSERT_EQ(zptool({"palette", folder.string(), "1", "--set", "255=#102030"}).code, 0);
    // Entry 255 starts at byte 3 * 255 = 765, and a .pal keeps 6-bit values, so 10, 20, 30 in hex
    // become 4, 8, 12.
    expected[765] = 0x10 >> 2, expected[766] = 0x20 >> 2, expected[767] = 0x30 >> 2;
    EXPECT_EQ(fileBytes(pal), expected);

    const std::string f = folder.string();
    expectOneLine(zptool({"palette", f, "0", "--set", "255=#FFFFFF"}),
                  f + ": slot 0 is the background, not a palette; its palette is slot 1");
    expectOneLine(zptool({"palette", f, "99"}), f + ": the manifest lists no slot 99");
    // In turn: an entry past 255, a colour of three digits, no colour, an entry that is no number,
    // and digits that are not hexadecimal.
    for (const char* bad : {"256=#FFFFFF", "255=#FFF", "255", "x=#FFFFFF", "255=#GGGGGG"}) {
        const ToolRun run = zptool({"palette", f, "1", "--set", bad});
        EXPECT_EQ(run.code, 2) << bad;
        EXPECT_EQ(run.err, std::string("zptool: --set takes ENTRY=#RRGGBB, ENTRY from 0 to 255, "
                                       "not '") +
                               bad + "'\n");
    }
    // None of the refused runs may have written to the palette file.
    EXPECT_EQ(fileBytes(pal), expected);
    writeText(pal, "short");
    expectOneLine(zptool({"palette", f, "1"}),
                  pal.string() +
                      ": a .pal holds 768 bytes, 256 entries of red, green and blue from 0 to "
                      "63; this one holds 5");
}
