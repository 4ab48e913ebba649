/*
 * Runs zptool's info command on issue files built by the fixtures and checks the JSON and the text
 * report it prints. Each run gets an issue written to a temporary directory, and the exit code,
 * output and error stream come back in a ToolRun. sampleIssue() supplies one deliberately damaged
 * issue to the first three tests, so its slots and contents lines must agree with the golden file
 * and with the lines quoted in TextReport. The Warnings test builds small issues of its own, one
 * per case, and compares the complete list of warnings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/tool_run.h"

using namespace fixtures;
using nlohmann::json;

namespace {

// Exceptions are switched off, so a missing or malformed golden file gives a discarded value. The
// caller has to test is_discarded() before comparing.
json golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZP_GOLDEN_DIR) / name);
    return json::parse(in, nullptr, false);
}

// Stores the value low byte first: 99,999,999 is 0x05F5E0FF and becomes FF E0 F5 05. The four
// bytes from `at` must already exist, as nothing is appended.
void putInt32(Bytes& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Slots 6 to 10: article 6, title picture and its palette, GIF picture of
// item 509, and a slot whose length reaches past the file. The font is half
// a font, and two contents items name slots that do not exist. Texts are in
// code page 437.
Bytes sampleIssue() {
    Issue issue;
    issue.fontBytes.resize(2048);
    issue.title = text("Zephyrine 7. \x9Annep\r\n");
    issue.contents = crlfLines({
        contentsLine("TARTALOM", 0),
        contentsLine("Bek\x94sz\x94nt", 6),
        contentsLine("K\x82p", 509),
        contentsLine("Hi\xA0nyz\xA2", 42),
        contentsLine("Negat\xA1v", -3),
    });
    issue.extra = {text("Cikk\r\n"), picture(2), palette(), text("GIF89a"), text("outside")};
    Bytes image = issue.build();
    // Only the length changes; the seven bytes of "outside" stay in the file. No slot within the
    // file covers them any more, which is why the text report counts 7 bytes between the last slot
    // and the directory.
    putInt32(image, image.size() - 12, 99'999'999);  // the length of slot 10, the last one
    return image;
}

}  // namespace

TEST(InfoCommand, JsonMatchesGolden) {
    TempDir dir;
    const std::string path = write(dir / "zp7.exe", sampleIssue()).string();
    const ToolRun run = zptool({"info", path, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    json actual = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(actual.is_discarded()) << run.out;
    // The path differs on every run because of the temporary directory. It is checked here and
    // then replaced by the fixed name that the golden file holds.
    EXPECT_EQ(actual["file"], path);
    actual["file"] = "zp7.exe";

    const json expected = golden("info_zp7.json");
    ASSERT_FALSE(expected.is_discarded());
    EXPECT_EQ(actual, expected) << "actual:\n" << actual.dump(2);
}

// A file name with control bytes: the report and check's lines escape them,
// and --json keeps JSON's escaping (the name read back is the name).
TEST(InfoCommand, ANameWithControlBytesIsPrintedEscaped) {
    TempDir dir;
    const std::string path = write(dir / "zp\x1b]0;x\x07\n.exe", sampleIssue()).string();
    // The text output shows each control byte as \x and two hex digits, the newline included, so a
    // name cannot break a line in two.
    const std::string shown = (dir / "zp\\x1b]0;x\\x07\\x0a.exe").string();
    const ToolRun report = zptool({"info", path});
    EXPECT_NE(report.out.find("File            " + shown + "\n"), std::string::npos) << report.out;
    const ToolRun asJson = zptool({"info", path, "--json"});
    EXPECT_NE(asJson.out.find("\\u001b]0;x\\u0007\\n.exe\""), std::string::npos) << asJson.out;
    EXPECT_EQ(json::parse(asJson.out, nullptr, false)["file"], path);
    const ToolRun check = zptool({"check", path});
    EXPECT_NE(check.out.find("\n" + shown + ": "), std::string::npos) << check.out;
    // A raw escape byte must reach neither stream in any of the three runs.
    for (const ToolRun* run : {&report, &asJson, &check}) {
        EXPECT_EQ(run->out.find('\x1b'), std::string::npos);
        EXPECT_EQ(run->err.find('\x1b'), std::string::npos);
    }
}

TEST(InfoCommand, TextReport) {
    TempDir dir;
    const ToolRun run = zptool({"info", write(dir / "zp7.exe", sampleIssue()).string()});
    ASSERT_EQ(run.code, 0) << run.err;
    // Most entries begin and end with a newline, so they pin a whole line with its column widths.
    // The slot layout entry is left open at its end.
    for (const char* line : {
             "\nTitle           Zephyrine 7. Ünnep\n",
             "\nCode page       cp437 (score 0.25; runner-up cp850)\n",
             "\n  Slot  Offset    Length  Role\n",
             "\n     0       0    307200  background\n",
             "\n     7  310260    307200  title picture\n",
             "\n    10  618234  99999999  outside image\n",
             "\n     1     6  Beköszönt\n",
             "\n     4    -3  Negatív\n",
             "\nSlot layout     not in order; pack writes",
             "\n  7 bytes lie between the last slot and the directory\n",
             "\nWarnings\n",
         }) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    }
}

TEST(InfoCommand, Warnings) {
    struct Case {
        const char* name;
        Issue issue;
        std::vector<std::string> warnings;
    };
    std::vector<Case> cases(3);
    cases[0].name = "a well-formed issue";
    cases[0].issue.contents = crlfLines({contentsLine("Cikk", 6), contentsLine("Kep", 507)});
    // These become slots 6 and 7, so contents items 6 and 507 both name slots that exist; picture
    // items are the slot number plus 500.
    cases[0].issue.extra = {text("Cikk\r\n"), text("GIF89a")};

    cases[1].name = "title picture in the last slot";
    cases[1].issue.extra = {picture(2)};
    cases[1].warnings = {
        "the title picture in slot 6 has no palette slot after it: it shows as black"};

    cases[2].name = "short palettes";
    cases[2].issue.backgroundPalette.resize(100);
    // The picture lands in slot 6 and its palette in slot 7, one byte short of the 768 needed.
    cases[2].issue.extra = {picture(2), Bytes(767)};
    cases[2].warnings = {
        "slot 1 (background palette) holds 100 bytes, fewer than 768: the background and the "
        "text show as black",
        "slot 7 (title picture palette) holds 767 bytes, fewer than 768: the title picture shows "
        "as black"};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ToolRun run =
            zptool({"info", "--json", write(dir / "zp.exe", c.issue.build()).string()});
        ASSERT_EQ(run.code, 0) << run.err;
        const json report = json::parse(run.out);
        // The lists must match in number, wording and order. For the well-formed issue this means
        // an empty array, not a missing key.
        EXPECT_EQ(report["warnings"], json(c.warnings));
        // Fixture issues are packed back to back, so extract and pack round-trip them.
        EXPECT_EQ(report["slotLayout"]["inOrder"], true);
    }
}
