// zptool check, new and pack's checks: one small fixture per problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/code_page_table.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"
#include "support/tool_run.h"
#include "tools/formats/png_io.h"
#include "tools/issue/codecs/text_codec.h"
#include "tools/issue/issue_folder.h"
#include "tools/issue/starter_font.h"

using namespace fixtures;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// What a finding is expected to say; slot -1, line 0, column 0 when it has none.
struct Expected {
    // An "error" makes check exit with 1 by itself; a "warning" does so only under --strict.
    std::string severity;
    std::string code;
    int slot = -1;
    int line = 0;
    int column = 0;
};

// Parses without exceptions: output that is not JSON fails the test with the tool's stdout and
// stderr shown, and an empty array goes back so that the caller can carry on to its own checks.
json findingsOf(const ToolRun& run) {
    const json report = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out << run.err;
    return report.is_discarded() ? json::array() : report["findings"];
}

// The finding of the expected code, with its place as expected.
void expectFinding(const json& findings, const Expected& e) {
    // Compares the first finding that bears the code and ignores the others, so a fixture that
    // yields the same code twice depends on the order of the report.
    for (const json& f : findings) {
        if (f["code"] != e.code) continue;
        EXPECT_EQ(f["severity"], e.severity) << f.dump();
        // A place that does not apply must be in the report as null, not as 0 or -1; the same
        // holds for line and column below.
        EXPECT_EQ(f["slot"], e.slot < 0 ? json(nullptr) : json(e.slot)) << f.dump();
        EXPECT_EQ(f["line"], e.line == 0 ? json(nullptr) : json(e.line)) << f.dump();
        EXPECT_EQ(f["column"], e.column == 0 ? json(nullptr) : json(e.column)) << f.dump();
        return;
    }
    ADD_FAILURE() << "no finding " << e.code << " in " << findings.dump(1);
}

// The sound issue that the cases spoil in one respect. extra[0] is slot 6, the slot the Article
// line names, and its text ends in CR LF because a text without a line end is an error.
Issue cleanIssue() {
    Issue issue;
    issue.contents = crlfLines({contentsLine("Heading", 0), contentsLine("Article", 6)});
    issue.extra = {text("Hello\r\n")};
    return issue;
}

// A two-colour GIF of vertical stripes, taken from the lowest bit of x. It decodes as it is, so a
// case gets a bad picture by choosing another size or by cutting the bytes.
Bytes smallGif(int width, int height) {
    Gif description{.width = width, .height = height, .colours = {{0, 0, 0}, {255, 255, 255}}};
    description.images = {gifImage(width, height, [](int x, int) { return x & 1; })};
    return gif(description);
}

}  // namespace

TEST(CheckCommand, FindsEachProblemOfAnIssue) {
    struct Case {
        std::string name;
        // Builds the file's bytes on demand, when the loop reaches the case.
        std::function<Bytes()> issue;
        Expected finding;
    };
    // Turns an edit of an Issue into a builder: each call starts from a new cleanIssue, applies
    // the edit and serialises the result. The edit is captured by value because the returned
    // function outlives this call.
    const auto with = [](std::function<void(Issue&)> spoil) {
        return [spoil] {
            Issue issue = cleanIssue();
            spoil(issue);
            return issue.build();
        };
    };
    // Columns count stored characters, control codes included. In the line-too-long case `ch takes
    // columns 1 to 3 but no room on the screen, so the 81st x, the first one past the edge, is at
    // column 3 + 81 = 84.
    const std::vector<Case> cases = {
        {"no issue at all",
         [] { return text("just some text, no trailer"); },
         {"error", "not-an-issue"}},
        {"directory size not 8 plus a multiple of 8",
         [] {
             Bytes bytes = cleanIssue().build();
             // The directory size is stored in the last bytes of the file. Adding 3 to a size of
             // the form 8 + 8k leaves a remainder of 3, which no valid directory has, even if this
             // byte wraps around.
             bytes[bytes.size() - 4] += 3;
             return bytes;
         },
         {"error", "not-an-issue"}},
        {"item names a missing slot",
         with([](Issue& i) { i.contents = crlfLines({contentsLine("Gone", 9)}); }),
         {"error", "item-missing-slot", 4, 1, 41}},
        {"item names the font",
         with([](Issue& i) {
             i.contents = crlfLines({"x", contentsLine("Font", 3)});
         }),
         {"error", "item-fixed-slot", 4, 2, 41}},
        {"picture item on a text",
         with([](Issue& i) { i.contents = crlfLines({contentsLine("Pic", 506)}); }),
         {"error", "item-not-gif", 6}},
        {"GIF that does not decode",
         with([](Issue& i) {
             // A number of 500 and more asks for a picture: 506 means slot 506 - 500 = 6, which is
             // extra[0].
             i.contents = crlfLines({contentsLine("Pic", 506)});
             i.extra = {cutShort(smallGif(640, 480), 40)};
         }),
         {"error", "gif-broken", 6}},
        {"GIF not 640x480",
         with([](Issue& i) {
             // This GIF is whole and differs in size alone, so the result is a warning and check
             // still exits with 0.
             i.contents = crlfLines({contentsLine("Pic", 506)});
             i.extra = {smallGif(320, 200)};
         }),
         {"warning", "gif-size", 6}},
        {"short font", with([](Issue& i) { i.fontBytes.resize(100); }), {"error", "short-slot", 3}},
        {"text colour like the background",
         with([](Issue& i) { i.backgroundPalette = palette(1, 0, 62, 1, 0, 62); }),
         {"warning", "low-contrast", 1}},
        {"line past column 80, after a colour code",
         with([](Issue& i) { i.extra = {text("`ch" + std::string(85, 'x') + "\r\n")}; }),
         {"warning", "line-too-long", 6, 1, 84}},
        {"one full page and a newline",
         with([](Issue& i) {
             std::string page;
             for (int k = 0; k < 21; ++k) page += "line\r\n";
             i.extra = {text(page)};
         }),
         {"warning", "blank-last-page", 6, 22}},
        {"number one column off",
         with([](Issue& i) {
             i.contents = crlfLines({contentsLine("Article", 6), std::string(40, ' ') + " 6"});
             i.contents.insert(i.contents.end(), {'C', 'h', 'a', 'p', ' ', '1', '2', '\r', '\n'});
         }),
         {"warning", "digits-without-item", 4, 3, 6}},
        {"article without a line end",
         with([](Issue& i) { i.extra = {text("one line, no CR LF")}; }),
         {"error", "no-line-end", 6}},
        {"glyph the font leaves blank",
         with([](Issue& i) {
             // Clears the 16 rows of Q alone. The text then uses it at column 4, after "ab ",
             // while its other characters keep their glyphs.
             std::fill_n(i.fontBytes.begin() + 16 * 'Q', 16, 0);
             i.extra = {text("ab Q\r\n")};
         }),
         {"warning", "blank-glyph", 6, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ToolRun run = zptool({"check", "--json", write(dir / "zp.exe", c.issue()).string()});
        // The exit code follows the severity: 1 for an error, 0 when there are just warnings.
        EXPECT_EQ(run.code, c.finding.severity == "error" ? 1 : 0) << run.out;
        expectFinding(findingsOf(run), c.finding);
        // With --strict the same file has to fail on a warning too.
        if (c.finding.severity == "warning") {
            EXPECT_EQ(zptool({"check", "--strict", (dir / "zp.exe").string()}).code, 1);
        }
    }

    TempDir dir;
    // The unspoiled issue must give no findings at all; otherwise a case above could pass on a
    // problem that cleanIssue brings with it.
    const ToolRun clean = zptool({"check", write(dir / "zp.exe", cleanIssue().build()).string()});
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, (dir / "zp.exe").string() + ": 0 errors, 0 warnings\n");
}

// Every contents line asks whether its item names the title picture, which lies
// past a long directory: found once, 128,000 lines over 128,000 slots check in
// a moment (asking the directory each time took 43 s).
TEST(CheckCommand, ManyItemLinesOverALongDirectory) {
    constexpr int kSlots = 128000;
    Issue issue = cleanIssue();
    // Slots 0 to 5 come from the other fields of Issue, so extra[k] is slot 6 + k and this size
    // makes kSlots slots in total.
    issue.extra.resize(kSlots - 6);
    issue.extra[0] = text("Hello\r\n");
    // The picture goes in slot 127,998 and its palette in the last slot, 127,999; subtracting 6
    // turns these slots into indexes of extra.
    const int titlePicture = kSlots - 2;
    issue.extra[titlePicture - 6] = picture(3);
    issue.extra[titlePicture - 5] = palette();
    std::vector<std::string> lines(kSlots - 1, contentsLine("Article", 6));
    lines.push_back(contentsLine("Title picture", titlePicture + 500));
    issue.contents = crlfLines(lines);
    TempDir dir;
    const ToolRun run = zptool({"check", "--json", write(dir / "zp.exe", issue.build()).string()});
    EXPECT_EQ(run.code, 1);
    const json findings = findingsOf(run);
    // Exactly one finding: the repeated Article lines must not add any of their own.
    ASSERT_EQ(findings.size(), 1u) << findings.dump(1);
    expectFinding(findings, {"error", "item-fixed-slot", 4, kSlots, 41});
}

TEST(CheckCommand, NewFolderPacksCleanAndOpens) {
    TempDir dir;
    // The steps build on one another: new writes the folder, pack turns it into the issue, and the
    // later commands read that issue. Hence the ASSERTs on new and pack, without which the rest
    // would fail for the wrong reason.
    const fs::path folder = dir / "d", issue = dir / "zp01.exe";
    ASSERT_EQ(zptool({"new", folder.string()}).code, 0);
    const ToolRun check = zptool({"check", "--strict", folder.string()});
    EXPECT_EQ(check.code, 0) << check.out;
    const ToolRun pack = zptool({"pack", folder.string(), "-o", issue.string()});
    ASSERT_EQ(pack.code, 0) << pack.err;
    // Pack reports warnings on stderr, so empty stderr means that it had none.
    EXPECT_EQ(pack.err, "");
    const ToolRun checked = zptool({"check", "--strict", issue.string()});
    EXPECT_EQ(checked.out, issue.string() + ": 0 errors, 0 warnings\n");
    // The title screen is a picture of its own (which says how to go on), not the background.
    EXPECT_NE(zptool({"info", "--json", issue.string()}).out.find("\"titlePictureSlot\": 9,"),
              std::string::npos);
    // The first item opens an article, the third shows the GIF without a word on stderr.
    EXPECT_EQ(
        zptool({"render", issue.string(), "--keys", "Enter,Enter", "-o", (dir / "a.png").string()})
            .code,
        0);
    // The first Enter leaves the title, two Downs move from the first item to the third, and the
    // last Enter opens it.
    const ToolRun picture = zptool({"render", issue.string(), "--keys", "Enter,Down,Down,Enter",
                                    "-o", (dir / "p.png").string()});
    EXPECT_EQ(picture.code, 0);
    EXPECT_EQ(picture.err, "");
    // It never writes over someone's files.
    EXPECT_EQ(zptool({"new", folder.string()}).code, 1);
}

// The starter font in another order: glyphs the starter font has move to
// their new bytes, drawn letters keep their base letter, and a byte whose
// character can be neither copied nor drawn keeps the 437 glyph.
TEST(CheckCommand, StarterFontInEachCodePageOrder) {
    // Copies the 16 bytes, one per row, of the glyph at a byte value.
    const auto glyph = [](std::span<const uint8_t> font, uint8_t byte) {
        return Bytes(font.begin() + byte * 16, font.begin() + byte * 16 + 16);
    };
    // The starter font is kept in cp437 order, so asking for cp437 must return it unchanged, byte
    // for byte.
    const std::span<const uint8_t, 4096> cp437 = starterFont();
    const auto inCp437 = starterFontIn(*CodePageTable::known("cp437"));
    EXPECT_TRUE(std::equal(inCp437.begin(), inCp437.end(), cp437.begin()));

    const auto cp852 = starterFontIn(*CodePageTable::known("cp852"));
    EXPECT_EQ(glyph(cp852, 0x82), glyph(cp437, 0x82));  // é at the same byte
    EXPECT_EQ(glyph(cp852, 0xA0), glyph(cp437, 0xA0));  // á
    EXPECT_EQ(glyph(cp852, 0x9D), glyph(cp437, 0x9D));  // Ł: 437's ¥ stays
    // ő (0x8B): o's rows 5 to 11 unchanged under a mark of two strokes.
    const Bytes o = glyph(cp437, 'o'), oDouble = glyph(cp852, 0x8B);
    EXPECT_TRUE(std::equal(o.begin() + 5, o.end(), oDouble.begin() + 5));
    // Two set pixels in each of rows 2 and 3, one for each stroke of the double acute.
    EXPECT_EQ(std::popcount(oDouble[2]), 2);
    EXPECT_EQ(std::popcount(oDouble[3]), 2);
    // Ő (0x8A): the capital one row shorter, its mark in the top rows.
    const Bytes capital = glyph(cp852, 0x8A);
    // Ink in row 0 and none in row 2 show a gap between mark and letter; the equal row 11 shows
    // that the shortened capital still stands on the same bottom row as O.
    EXPECT_NE(capital[0], 0);
    EXPECT_EQ(capital[2], 0);
    EXPECT_EQ(capital[11], glyph(cp437, 'O')[11]);
}

// A new folder in each code page: its font shows the letters of that code
// page, so the issue's own evidence names it and the texts read back as written.
TEST(CheckCommand, NewFolderInEachCodePageReadsBackItsLetters) {
    // Each line uses letters its code page holds. The cp850 line has À and ã, which cp437 lacks,
    // and the Hungarian lines need ő and ű, so a wrong guess of the code page would not read them
    // back.
    const std::pair<std::string, std::string> cases[] = {
        {"cp437", "\u00C7a \u00E9t\u00E9 o\u00F9, na\u00EFve"},
        {"cp850", "\u00C7a \u00E9t\u00E9 o\u00F9, \u00C0 bient\u00F4t, S\u00E3o Jo\u00E3o"},
        {"cp852",
         "\u00C1rv\u00EDzt\u0171r\u0151 t\u00FCk\u00F6rf\u00FAr\u00F3g\u00E9p, "
         "\u0150SZI \u0170R"},
        {"cwi2",
         "\u00C1rv\u00EDzt\u0171r\u0151 t\u00FCk\u00F6rf\u00FAr\u00F3g\u00E9p, "
         "\u0150SZI \u0170R"},
    };
    for (const auto& [codepage, line] : cases) {
        SCOPED_TRACE(codepage);
        TempDir dir;
        const fs::path folder = dir / "d", issue = dir / "zp01.exe";
        ASSERT_EQ(zptool({"new", folder.string(), "--codepage", codepage}).code, 0);
        EXPECT_NE(fileContents(folder / "manifest.json").find("\"codepage\": \"" + codepage + "\""),
                  std::string::npos);
        // Appended to the text that new wrote, so the starter text is still there and must pass
        // the strict check along with the new line. The line is ordinary UTF-8; pack converts it.
        writeText(folder / "welcome.utf8.txt",
                  fileContents(folder / "welcome.utf8.txt") + line + "\n");
        const ToolRun check = zptool({"check", "--strict", folder.string()});
        EXPECT_EQ(check.code, 0) << check.out;
        ASSERT_EQ(zptool({"pack", folder.string(), "-o", issue.string()}).code, 0);
        const json info =
            json::parse(zptool({"info", "--json", issue.string()}).out, nullptr, false);
        ASSERT_FALSE(info.is_discarded());
        // The issue is asked, not the folder, so the name has to be worked out from what was
        // packed.
        EXPECT_EQ(info["codepage"]["name"], codepage) << info["codepage"].dump();
        // Slot 6 holds the welcome text. Finding the line here proves the whole round trip from
        // UTF-8 to code page bytes and back.
        EXPECT_NE(zptool({"cat", issue.string(), "6"}).out.find(line), std::string::npos);
    }
}

TEST(CheckCommand, FindsEachProblemOfAFolderAndPackRefusesErrors) {
    struct Case {
        std::string name;
        // Edits a freshly made folder in place, before check and pack see it.
        std::function<void(const fs::path&)> spoil;
        Expected finding;
    };
    // Replaces the first occurrence of a piece of the manifest's text. The piece must match what
    // new writes, spaces included, so a change in that layout shows up here. A failed ASSERT
    // leaves just this lambda: the test is marked as failed, but the case runs on with the
    // manifest as it was.
    const auto manifest = [](const fs::path& f, const std::string& from, const std::string& to) {
        std::string text = fileContents(f / "manifest.json");
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        writeText(f / "manifest.json", text.replace(at, from.size(), to));
    };
    const std::vector<Case> cases = {
        {"font and contents one slot early",
         [&](const fs::path& f) {
             manifest(f, R"({"slot": 2, "role": "spare"})",
                      R"({"slot": 2, "role": "font", "file": "font.png"})");
             manifest(f, R"("role": "font", "file": "font.png")",
                      R"("role": "contents", "file": "contents.utf8.txt")");
         },
         {"error", "role-wrong-slot", 2}},
        {"item 99 on slot 7",
         [&](const fs::path& f) { manifest(f, R"("item": 7)", R"("item": 99)"); },
         {"error", "item-wrong-slot", 7}},
        {"article without a file",
         [&](const fs::path& f) { manifest(f, R"(, "file": "making.utf8.txt")", ""); },
         {"error", "no-file", 7}},
        {"text file named .gif",
         [](const fs::path& f) { writeText(f / "picture.gif", "not a picture\n"); },
         {"error", "item-not-gif", 8}},
        {"GIF cut short",
         [](const fs::path& f) {
             // The first half still begins as a GIF does, so the finding is gif-broken, unlike the
             // plain text under a .gif name above, which gives item-not-gif.
             const std::string gif = fileContents(f / "picture.gif");
             writeText(f / "picture.gif", gif.substr(0, gif.size() / 2));
         },
         {"error", "gif-broken", 8}},
        {"article without a role",
         [&](const fs::path& f) { manifest(f, R"("role": "article", "item": 6, )", ""); },
         {"warning", "no-role", 6}},
        {"GIF without an item",
         [&](const fs::path& f) { manifest(f, R"("item": 508, )", ""); },
         {"warning", "no-item", 8}},
        {"background padded with black text colours",
         [](const fs::path& f) {
             // One picture of a single colour index, with 256 palette entries of three bytes. It
             // is a valid PNG of the right size, so what remains to report is the contrast of the
             // text colours.
             Bytes pixels(640 * 480, 0), palette(768, 0);
             palette[0] = 20;  // the dark blue the picture is made of; 254, 255 black
             ASSERT_TRUE(
                 writeIndexedPng((f / "background.png").string(), pixels, 640, 480, palette));
         },
         {"warning", "low-contrast", 1}},
        {"a 150-character line",
         [](const fs::path& f) {
             // 150 characters but 151 bytes of UTF-8, since é takes two. The finding is at column
             // 81, not 82, because columns count characters.
             writeText(f / "welcome.utf8.txt", "é" + std::string(149, 'x') + "\n");
         },
         {"warning", "line-too-long", 6, 1, 81}},
        {"cp852 named over a font in 437 order",
         [&](const fs::path& f) {
             // The font and texts stay as new made them for cp437; just the name in the manifest
             // changes. The finding is about the whole folder and so has no slot.
             manifest(f, R"("codepage": "cp437")", R"("codepage": "cp852")");
         },
         {"warning", "codepage-mismatch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir / "d", issue = dir / "zp.exe";
        ASSERT_EQ(zptool({"new", folder.string()}).code, 0);
        c.spoil(folder);
        const ToolRun check = zptool({"check", "--json", folder.string()});
        expectFinding(findingsOf(check), c.finding);

        const ToolRun pack = zptool({"pack", folder.string(), "-o", issue.string()});
        // An error stops pack before it leaves a file, and --force overrides that. The forced run
        // comes after the check that no issue exists, since it creates one.
        if (c.finding.severity == "error") {
            EXPECT_EQ(check.code, 1);
            EXPECT_EQ(pack.code, 1);
            EXPECT_NE(pack.err.find("not written"), std::string::npos) << pack.err;
            EXPECT_FALSE(fs::exists(issue));
            ASSERT_EQ(zptool({"pack", folder.string(), "-o", issue.string(), "--force"}).code, 0);
            EXPECT_TRUE(fs::exists(issue));
        } else {
            // Warnings do not hold pack back: it writes the issue and repeats them on stderr.
            EXPECT_EQ(check.code, 0);
            EXPECT_EQ(pack.code, 0);
            EXPECT_NE(pack.err.find("warning: "), std::string::npos) << pack.err;
            EXPECT_TRUE(fs::exists(issue));
        }
        // Nothing but the issue: no temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                  fs::exists(issue) ? 2 : 1);
    }
}

// Pack takes whichever of an extracted text's two files was edited; check
// tells when both were, which pack cannot choose between.
TEST(CheckCommand, AnExtractedTextEditedTwiceIsAnError) {
    // Only extract writes a text both as .utf8.txt and as .txt, so the folder has to go through
    // new, pack and extract first.
    TempDir dir;
    ASSERT_EQ(zptool({"new", (dir / "d").string()}).code, 0);
    ASSERT_EQ(zptool({"pack", (dir / "d").string(), "-o", (dir / "zp.exe").string()}).code, 0);
    ASSERT_EQ(zptool({"extract", (dir / "zp.exe").string(), "-o", (dir / "x").string()}).code, 0);
    // With one of the two files changed it is clear which one counts, so this check passes. The
    // second edit below is what makes the choice impossible.
    writeText(dir / "x" / "006-article-6.utf8.txt", "Edited\n");
    EXPECT_EQ(zptool({"check", (dir / "x").string()}).code, 0);
    writeText(dir / "x" / "006-article-6.txt", "Edited too\r\n");
    const ToolRun check = zptool({"check", "--json", (dir / "x").string()});
    EXPECT_EQ(check.code, 1);
    expectFinding(findingsOf(check), {"error", "both-edited", 6});
}

TEST(CheckCommand, TextsAndManifestErrorsSayWhere) {
    struct Case {
        std::string name;
        std::string file;
        std::string text;
        // The number of messages matters too: stderr must have exactly as many lines as this list,
        // so an extra complaint fails the case.
        std::vector<std::string> messages;  // each one line of pack's stderr
    };
    // Columns count characters, not bytes: in the first case the curly quotes take three bytes
    // each, yet they are reported at columns 2 and 4 of the line.
    std::vector<Case> cases = {
        {"two characters cp437 lacks",
         "welcome.utf8.txt",
         "ok\nA\xE2\x80\x9Cq\xE2\x80\x9D z\n",
         {"welcome.utf8.txt: line 2: character U+201C has no byte in cp437 (column 2, slot 6, "
          "article)",
          "welcome.utf8.txt: line 2: character U+201D has no byte in cp437 (column 4, slot 6, "
          "article)"}},
        {"bad UTF-8",
         "making.utf8.txt",
         "fine\nab\xFF\n",
         {"making.utf8.txt: line 2: byte 0xFF is not valid UTF-8 (column 3, slot 7, article)"}},
        {"file outside the folder",
         "manifest.json",
         R"({"slots": [{"role": "background", "file": "../secret.png"}]})",
         {"../secret.png: leads outside the folder; a manifest names files inside its folder only "
          "(slot 0, "
          "background)"}},
        {"broken manifest",
         "manifest.json",
         "{\n  \"slots\": [\n    {\"role\" \"font\"}\n]}\n",
         {"manifest.json: not valid JSON: line 3, column 18: syntax error"}},
        {"checksum that is none",
         "manifest.json",
         R"({"slots": [{"role": "background", "file": "background.png", "utf8Crc32": "12"}]})",
         {"manifest.json: slot 0: \"utf8Crc32\" must be 8 hex digits (a CRC-32)"}},
        // Deep enough to overflow the stack of anything that recurses into it.
        {"nested past the bound",
         "manifest.json",
         R"({"slots":[{"slot":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         {"manifest.json: objects and arrays nested more than 32 deep (a manifest needs 3)"}},
        {"nested past the bound before a syntax error",
         "manifest.json",
         std::string(33, '[') + std::string(33, ']') + "x",
         {"manifest.json: objects and arrays nested more than 32 deep"}},
    };
    // A text in the wrong encoding: the first thousand problems, then their count.
    Case wrongEncoding{"a problem in every line", "making.utf8.txt", "", {}};
    // 1005 bad lines, of which the first 1000 get a message of their own; the remaining 1005 -
    // 1000 = 5 are covered by the closing count.
    for (int line = 1; line <= 1005; ++line) {
        wrongEncoding.text += "\xFF\n";
        if (line > 1000) continue;
        wrongEncoding.messages.push_back("making.utf8.txt: line " + std::to_string(line) +
                                         ": byte 0xFF is not valid UTF-8 (column 1, slot 7, "
                                         "article)");
    }
    wrongEncoding.messages.push_back(
        "making.utf8.txt: ... and 5 more like these (slot 7, "
        "article)");
    cases.push_back(wrongEncoding);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(zptool({"new", (dir / "d").string()}).code, 0);
        writeText(dir / "d" / c.file, c.text);
        // --force lets pack go on past findings, but not here: a text that cannot be encoded or a
        // manifest that cannot be read leaves nothing to pack, so it still exits with 1.
        const ToolRun pack =
            zptool({"pack", (dir / "d").string(), "-o", (dir / "zp.exe").string(), "--force"});
        EXPECT_EQ(pack.code, 1);
        EXPECT_EQ(std::count(pack.err.begin(), pack.err.end(), '\n'),
                  static_cast<long>(c.messages.size()))
            << pack.err;
        for (const std::string& m : c.messages) {
            EXPECT_NE(pack.err.find(m), std::string::npos) << m << "\nin:\n" << pack.err;
        }
        // Even with --force no issue may be left behind, whole or partial.
        EXPECT_FALSE(fs::exists(dir / "zp.exe"));
        EXPECT_EQ(zptool({"check", (dir / "d").string()}).code, 1);
    }
}

// A manifest of many slots reads in time linear in its length: 100,000 empty
// slot objects took check and pack a minute and a half each while the parser
// looked back through the list at every closing brace.
TEST(CheckCommand, ManifestOfManySlotsChecksAndPacks) {
    constexpr size_t kEmptySlots = 100000;
    TempDir dir;
    const fs::path folder = dir / "d";
    ASSERT_EQ(zptool({"new", folder.string()}).code, 0);
    json manifest = json::parse(fileContents(folder / "manifest.json"));
    // The folder's own slots plus the added ones; pack must count the empty slots as well, and its
    // message is searched for this total.
    const size_t slots = manifest["slots"].size() + kEmptySlots;
    // Added at the end, so the existing slots keep their numbers. An empty object has neither role
    // nor file, and check must accept it without a warning.
    manifest["slots"].insert(manifest["slots"].end(), kEmptySlots, json::object());
    writeText(folder / "manifest.json", manifest.dump());
    const ToolRun check = zptool({"check", folder.string()});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out, folder.string() + ": 0 errors, 0 warnings\n");
    const ToolRun pack =
        zptool({"pack", folder.string(), "-o", (dir / "zp.exe").string(), "--force"});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_NE((pack.out + pack.err).find(std::to_string(slots) + " slots packed"),
              std::string::npos)
        << pack.out << pack.err;
}

// The nesting bound counts every open object and array, the document's own
// included, and holds as well after a long list as at its start.
TEST(CheckCommand, ManifestNestingBoundIsExact) {
    // Runs both sides of the bound, at the start of the list and after 100,000 closed objects.
    // Closed levels must be given back, or the long list alone would exceed the bound.
    for (const size_t before : {size_t{0}, size_t{100000}}) {
        for (const int levels : {32, 33}) {
            SCOPED_TRACE(std::to_string(before) + " slots, then " + std::to_string(levels) +
                         " levels");
            std::string text = R"({"slots":[)";
            for (size_t i = 0; i < before; ++i) text += "{},";
            // The document, "slots" and the slot's object are three levels.
            text +=
                R"({"x":)" + std::string(levels - 3, '[') + std::string(levels - 3, ']') + "}]}";
            // For 32 levels the text opens the document, "slots", the slot's object and 29 arrays,
            // which is still allowed; for 33 it has 30 arrays and must be refused.
            const Result<IssueFolder> read = IssueFolder::parse(text);
            // The levels and the message below are written for a bound of 32, so a change of the
            // constant needs both changed here.
            if (levels <= IssueFolder::kMaxManifestDepth) {
                ASSERT_TRUE(read) << read.error();
                // The slot that holds the nested arrays comes on top of the empty ones before it.
                EXPECT_EQ(read->slots.size(), before + 1);
            } else {
                ASSERT_FALSE(read);
                EXPECT_EQ(read.error(),
                          "objects and arrays nested more than 32 deep (a manifest needs 3)");
            }
        }
    }
}

TEST(CheckCommand, TranslitStoresTheNearestCharacter) {
    const auto table = CodePageTable::named("cp437");
    ASSERT_TRUE(table);
    const std::string utf8 =
        "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x98x\xE2\x80\x99"
        "\xE2\x80\xA6 \xC5\x91 \xC4\x8D \xC3\xA9\n";  // “Hi” – ‘x’… ő č é
    const Bytes bytes(utf8.begin(), utf8.end());
    const EncodedText plain = encodeText(bytes, &*table);
    // One problem for each character cp437 lacks: two double quotes, the dash, two single quotes,
    // the ellipsis, ő and č. The é is in cp437 and is not counted.
    EXPECT_EQ(plain.problems.size(), 8u);
    // The third argument turns on the replacement by near characters, which must clear all eight
    // problems.
    const EncodedText near = encodeText(bytes, &*table, true);
    EXPECT_TRUE(near.problems.empty());
    // A replacement may be longer than one byte: the ellipsis becomes three dots. ő becomes ö
    // (0x94), č becomes c, é keeps its own byte 0x82, and the final LF is stored as CR LF.
    EXPECT_EQ(std::string(near.bytes.begin(), near.bytes.end()),
              "\"Hi\" - 'x'... \x94 c \x82\r\n");  // ö and é are in cp437, č is not
}
