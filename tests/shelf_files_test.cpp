// The shelf's pixels and files: the thumbnail and title of a card, the state
// folder the desktop keeps positions in, and zptool render --shelf's answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "magazine/magazine.h"
#include "magazine/palette_colour.h"
#include "platform/state_folder.h"
#include "screens/shelf_screen.h"
#include "support/archive_writer.h"
#include "support/fixtures.h"
#include "support/tool_run.h"

using namespace fixtures;

namespace {

// Sets an environment variable for its lifetime (unset: null), then puts it back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::span<const uint8_t> bytesOfText(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

TEST(ShelfCard, EachThumbnailPixelIsTheMeanOfItsBlockAndTheTitleIsInTheIssuesFont) {
    Issue issue;
    issue.title = text("AB\r\n");
    // Title picture in slot 6: block (0, 0) all colour 10, block (1, 0) half 20
    // and half 30 by columns 0-1 / 2-4 (2 of 5 columns), the rest colour 0.
    Bytes picture(640 * 480, 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) picture[y * 640 + x] = 10;
        for (int x = 5; x < 10; ++x) picture[y * 640 + x] = x < 7 ? 20 : 30;
    }
    Bytes pal = palette();
    issue.extra = {picture, pal};
    const Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(issue.build())));
    const ShelfCard card = makeShelfCard(magazine);
    ASSERT_EQ(card.thumbnail.size(), size_t{128 * 96});
    EXPECT_EQ(card.thumbnail[0], paletteColour(&pal[3 * 10]));
    const uint32_t c20 = paletteColour(&pal[3 * 20]), c30 = paletteColour(&pal[3 * 30]);
    const auto mean = [&](int shift) {
        return ((2 * (c20 >> shift & 0xFF) + 3 * (c30 >> shift & 0xFF)) + 2) / 5;
    };
    EXPECT_EQ(card.thumbnail[1], mean(16) << 16 | mean(8) << 8 | mean(0));
    EXPECT_EQ(card.thumbnail[2], paletteColour(&pal[0]));
    // The title's ink is the font's glyphs: glyph c has row r = c ^ r.
    ASSERT_EQ(card.title.width, 16);
    for (int row = 0; row < 16; ++row) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t bits = static_cast<uint8_t>((x < 8 ? 'A' : 'B') ^ row);
            EXPECT_EQ(card.title.ink[static_cast<size_t>(row * 16 + x)], (bits >> (7 - x % 8)) & 1)
                << x << "," << row;
        }
    }
    // Cut to the room under a thumbnail.
    EXPECT_EQ(textMask(*magazine.font, std::string(40, 'x'), 16).width, 128);
}

TEST(StateFolder, FollowsXdgStateHomeThenHome) {
    {
        ScopedVariable state("XDG_STATE_HOME", "/tmp/state");
        EXPECT_EQ(stateFolder(), std::filesystem::path("/tmp/state/zp-reader"));
    }
    {
        ScopedVariable state("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
        ScopedVariable home("HOME", "/home/reader");
        EXPECT_EQ(stateFolder(), std::filesystem::path("/home/reader/.local/state/zp-reader"));
    }
    {
        ScopedVariable state("XDG_STATE_HOME", nullptr);
        ScopedVariable home("HOME", nullptr);
        EXPECT_FALSE(stateFolder());
    }
}

TEST(StateFolder, ReadsWritesForTheUserAloneAndSetsAside) {
    TempDir dir;
    const std::filesystem::path folder = dir / "state" / "zp-reader";
    EXPECT_EQ(readStateFileIn(folder, "positions.json", 100).outcome,
              Host::StateFile::Outcome::Missing);

    ASSERT_TRUE(writeStateFileIn(folder, "positions.json", bytesOfText("{}")));
    struct stat info {};
    ASSERT_EQ(stat((folder / "positions.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const Host::StateFile read = readStateFileIn(folder, "positions.json", 100);
    EXPECT_EQ(read.outcome, Host::StateFile::Outcome::Read);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "{}");

    const Host::StateFile tooLarge = readStateFileIn(folder, "positions.json", 1);
    EXPECT_EQ(tooLarge.outcome, Host::StateFile::Outcome::Unreadable);
    EXPECT_EQ(tooLarge.reason, "larger than 1 bytes");

    // Set aside, an older .bad replaced; the folder then holds no positions.json.
    writeText(folder / "positions.json.bad", "older");
    EXPECT_TRUE(setStateFileAsideIn(folder, "positions.json", "not JSON"));
    EXPECT_EQ(fileContents(folder / "positions.json.bad"), "{}");
    EXPECT_FALSE(std::filesystem::exists(folder / "positions.json"));

    std::filesystem::create_directory(folder / "positions.json");
    EXPECT_EQ(readStateFileIn(folder, "positions.json", 100).outcome,
              Host::StateFile::Outcome::Unreadable);
}

TEST(RenderCommand, ShelfNeedsAnIssueAndOneIssueNeedsNoShelf) {
    TempDir dir;
    write(dir / "zp01.exe", text("no issue"));
    write(dir / "zp02.exe", Issue().build());
    const std::string out = (dir / "out.png").string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"render", "--shelf", (dir / "zp01.exe").string(), "-o", out},
         1,
         "zptool: no issue among the files given\n"},
        {{"render", (dir / "zp01.exe").string(), (dir / "zp02.exe").string(), "-o", out},
         2,
         "zptool: render takes one ISSUE, or with --shelf any number of files and folders (see "
         "'zptool render --help')\n"},
        {{"render", "--shelf", dir.path().string(), "--keys", "Right,Enter", "-o", out}, 0, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = zptool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.err, c.err);
    }
    // The last run opened zp02, the only issue: its title screen, as render draws it alone.
    const std::string alone = (dir / "alone.png").string();
    ASSERT_EQ(zptool({"render", (dir / "zp02.exe").string(), "-o", alone}).code, 0);
    EXPECT_EQ(fileBytes(out), fileBytes(alone));
}

// Issues inside archives stand on the shelf beside the files: those of an
// archive in a folder given, and those of an archive named.
TEST(RenderCommand, ShelfHoldsTheIssuesOfArchives) {
    TempDir dir;
    Issue first, second;
    first.title = text("Zephyrine 1.\r\n");
    second.title = text("Zephyrine 2.\r\n");
    write(dir / "zp01.exe", first.build());
    writeArchive(dir / "run.zip", ArchiveKind::Zip, {{"old/zp02.exe", second.build(), {}}});
    writeArchive(dir / "notes.zip", ArchiveKind::Zip, {{"readme.txt", text("no issue"), {}}});
    const std::string member = (dir / "run.zip").string() + "/old/zp02.exe";
    const std::string alone = (dir / "alone.png").string();
    ASSERT_EQ(zptool({"render", member, "-o", alone}).code, 0);

    const std::string out = (dir / "out.png").string();
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"render", "--shelf", dir.path().string(), "--keys",
                                      "Right,Enter", "-o", out},
             std::vector<std::string>{"render", "--shelf", (dir / "run.zip").string(), "--keys",
                                      "Enter", "-o", out},
         }) {
        const ToolRun run = zptool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(fileBytes(out), fileBytes(alone)) << args[2];
    }
}
