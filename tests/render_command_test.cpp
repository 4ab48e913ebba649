/*
 * Runs zptool's render command, and once export html, on issue files built in a temporary
 * directory, and checks exit codes, error text and the files left behind. To check the picture,
 * the expected screen is drawn directly through Screen and compared pixel by pixel with the PNG
 * the command wrote. The exit code is 1 when an input or a save fails, 2 when the arguments are
 * wrong, and 0 with a warning when only a picture cannot be decoded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "magazine/magazine.h"
#include "screens/screen.h"
#include "support/fixtures.h"
#include "support/tool_run.h"
#include "tools/formats/png_io.h"

using namespace fixtures;

namespace {

// Headings carry item 0, stories the number of the slot with their text. The 30 lines of slot 6
// are more than the 21 that fit on a page, so Right has a second page to turn to.
Issue fixtureIssue() {
    Issue issue;
    issue.contents = crlfLines({contentsLine("Heading", 0), contentsLine("Story", 6),
                                contentsLine("Heading", 0), contentsLine("Other", 7)});
    std::vector<std::string> lines;
    for (int n = 0; n < 30; ++n) lines.push_back("Line " + std::to_string(n));
    issue.extra = {crlfLines(lines), crlfLines({"Short"})};  // slots 6 and 7
    return issue;
}

// The size is checked before the loop because the loop indexes the bytes by it. ASSERT stops at
// the first wrong pixel instead of reporting up to 307200, but it leaves only this function: the
// caller goes on with its next case.
void expectFramebuffer(const std::filesystem::path& png, const Screen& expected) {
    const Result<RgbImage> read = readRgbPng(png.string());
    ASSERT_TRUE(read) << read.error();
    const RgbImage& image = *read;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (int n = 0; n < 640 * 480; ++n) {
        const uint32_t p = expected.framebuffer[n] & 0x00FFFFFF;  // the bar sets the top byte
        // Packs the three bytes with the first one highest, as in the framebuffer: 0x28, 0x50,
        // 0x78 become 0x285078.
        const uint32_t got = (uint32_t{image.rgb[3 * n]} << 16) |
                             (uint32_t{image.rgb[3 * n + 1]} << 8) | image.rgb[3 * n + 2];
        ASSERT_EQ(got, p) << "pixel " << n % 640 << "," << n / 640;
    }
}

}  // namespace

TEST(RenderCommand, DrawsTheScreenAfterTheKeys) {
    TempDir dir;
    const auto issue = write(dir / "zp7.exe", fixtureIssue().build());
    struct Case {
        const char* keys;
        std::function<void(Magazine&, Screen&)> draw;  // the screen the keys lead to
    };
    const Case cases[] = {
        // Escape on the contents ends the run: the contents drawn in that pass stay.
        {"Enter,Escape,Down", [](Magazine& m, Screen& s) { s.drawContentsScreen(m, 0, 1); }},
        {"", [](Magazine& m, Screen& s) { s.drawTitleScreen(m); }},
        // The last key is drawn too: the selection has moved to line 3.
        {"enter,DOWN", [](Magazine& m, Screen& s) { s.drawContentsScreen(m, 0, 3); }},
        {"Enter,Enter,Right",
         [](Magazine& m, Screen& s) {
             TextBlock article(m.archive->slotData(6), m.archive->slotLength(6));
             s.drawArticleScreen(m, &article, 6, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto png = dir / "out.png";
        const ToolRun run =
            zptool({"render", issue.string(), "--keys", c.keys, "-o", png.string()});
        ASSERT_EQ(run.code, 0) << run.err;
        Magazine magazine(issue.string());
        Screen expected;
        c.draw(magazine, expected);
        expectFramebuffer(png, expected);
    }
}

TEST(RenderCommand, SavesArticlesInTheCurrentDirectory) {
    TempDir dir;
    const auto issue = write(dir / "zp7.exe", fixtureIssue().build());
    const auto renderWithSave = [&] {
        // Neither output is given a path, so both land in the working directory, which has to be
        // the temporary one during the run.
        const InDirectory inDir(dir.path());
        return zptool({"render", issue.string(), "--keys", "Enter,Down,Enter,S"});
    };
    const ToolRun run = renderWithSave();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "cikk_007.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.png"));

    // A save that fails (a folder in the way; root writes anywhere else) is
    // said and fails the job; the screen is still drawn.
    std::filesystem::remove(dir / "cikk_007.txt");
    // Removed so that the last check can pass only if the failed run draws the screen again.
    std::filesystem::remove(dir / "screen.png");
    std::filesystem::create_directory(dir / "cikk_007.txt");
    const ToolRun failed = renderWithSave();
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.err, "zptool: cikk_007.txt: cannot write: Is a directory\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.png"));
}

TEST(RenderCommand, AFileThatIsNoIssueIsRefusedAndNothingWritten) {
    TempDir dir;
    const auto issue = write(dir / "broken.exe", text("\xff\xff\xff\x7f not an issue"));
    const ToolRun run = zptool({"render", issue.string(), "--keys", "Enter,Enter,Right", "-o",
                                (dir / "out.png").string()});
    EXPECT_EQ(run.code, 1);
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("zptool: " + issue.string() + ": not an issue file: its trailer", 0),
              0u)
        << run.err;
    // The first line feed is also the last character: the message is a single line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

TEST(RenderCommand, Failures) {
    TempDir dir;
    const auto issue = write(dir / "zp7.exe", fixtureIssue().build());
    const std::string missing = (dir / "nothing.exe").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"render", missing}, 1, "zptool: " + missing + ": No such file or directory\n"},
        {{"render", issue.string(), "--keys", "Enter,Jump"}, 2, "zptool: unknown key 'Jump'"},
        {{"render"}, 2, "zptool: "},
    };
    for (const Case& c : cases) {
        // The cases have 2, 4 and 1 arguments, so the count is enough to tell them apart in a
        // failure.
        SCOPED_TRACE(c.args.size());
        const ToolRun run = zptool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
}

// A GIF that does not decode: one warning line of zptool's own, and no
// giflib line beside it, from render and from export html alike.
TEST(RenderCommand, APictureThatFailsGivesOneWarningLine) {
    TempDir dir;
    Issue issue;
    // Item 506 leads to the picture in slot 6, as the warning below says.
    issue.contents = crlfLines({contentsLine("Picture", 506)});
    issue.extra = {text("no picture here")};  // slot 6
    const auto file = write(dir / "zp7.exe", issue.build());
    const std::string warning =
        "zptool: warning: slot 6: Data is not in GIF format (the GIF picture of item 506)\n";
    const std::vector<std::vector<std::string>> commands = {
        {"render", file.string(), "--keys", "Enter,Enter", "-o", (dir / "out.png").string()},
        {"export", "html", file.string(), "-o", (dir / "site").string()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        // Catches what is written straight to this process's stderr, apart from the text in
        // run.err; a line printed by giflib itself would turn up here.
        testing::internal::CaptureStderr();
        const ToolRun run = zptool(args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, warning);
    }
}
