// The shelf's pixels and files: the thumbnail and title of a card, the state
// folder the desktop keeps positions in, and zptool render --shelf's answers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "magazine/magazine.h"
#include "magazine/palette_colour.h"
#include "platform/file_lock.h"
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
    // Keeps the pointer `name`, not a copy, so the name must outlive the object; the tests pass
    // string literals.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied into a string before the variable changes, since getenv's pointer may not survive
        // setenv or unsetenv.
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
    // Empty when the variable was not set at all, which the destructor keeps apart from one set to
    // an empty string: the first is unset again, the second gets its empty value back.
    std::optional<std::string> old_;
};

// Caps the size a file of this process may grow to for its lifetime, as a
// full disk would; a write past it fails with EFBIG instead of a signal.
class ScopedFileSizeLimit {
  public:
    // The order matters: the old limit is read before it is changed, and SIGXFSZ is ignored before
    // the cap applies, because its default action would end the process. Only the soft limit is
    // lowered; the hard one stays, so the destructor can raise the soft limit again without
    // privileges.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        // The limit goes back first, so no write can meet the cap once the old signal handler is
        // in place.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace

TEST(ShelfCard, EachThumbnailPixelIsTheMeanOfItsBlockAndTheTitleIsInTheIssuesFont) {
    Issue issue;
    issue.title = text("AB\r\n");
    // Title picture in slot 6: block (0, 0) all colour 10, block (1, 0) half 20
    // and half 30 by columns 0-1 / 2-4 (2 of 5 columns), the rest colour 0.
    Bytes picture(640 * 480, 0);
    // A block is 5 by 5 pixels, as 640 / 128 and 480 / 96 are both 5. Columns 5 and 6 get colour
    // 20, columns 7 to 9 colour 30.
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
    // The expected mean of one 8-bit channel. All five rows of the block are alike, so weighing
    // the columns 2 to 3 is enough; the + 2 rounds to the nearest. Channels of 10 and 11 give (20
    // + 33 + 2) / 5 = 11, where the exact mean is 10.6.
    const auto mean = [&](int shift) {
        return ((2 * (c20 >> shift & 0xFF) + 3 * (c30 >> shift & 0xFF)) + 2) / 5;
    };
    EXPECT_EQ(card.thumbnail[1], mean(16) << 16 | mean(8) << 8 | mean(0));
    // Block (2, 0) starts at column 10, just past the painted pixels, so it shows that no colour
    // leaks in from its neighbour.
    EXPECT_EQ(card.thumbnail[2], paletteColour(&pal[0]));
    // The title's ink is the font's glyphs: glyph c has row r = c ^ r.
    ASSERT_EQ(card.title.width, 16);
    for (int row = 0; row < 16; ++row) {
        for (int x = 0; x < 16; ++x) {
            // The leftmost pixel is the highest bit. In row 0 'A' is 0x41, so x = 1 tests bit 6
            // and has ink, while x = 0 tests bit 7 and has none.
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
        // With neither variable set there is no folder to name, and the result is empty rather
        // than a relative path.
        ScopedVariable state("XDG_STATE_HOME", nullptr);
        ScopedVariable home("HOME", nullptr);
        EXPECT_FALSE(stateFolder());
    }
}

TEST(StateFolder, ReadsWritesForTheUserAloneAndSetsAside) {
    TempDir dir;
    const std::filesystem::path folder = dir / "state" / "zp-reader";
    StateFolder state(folder, std::chrono::milliseconds(0));
    // Neither folder level exists yet. Reading reports the file as missing, and the first update
    // below has to create both levels.
    EXPECT_EQ(state.read("positions.json", 100).outcome, Host::StateFile::Outcome::Missing);

    std::vector<Host::StateFile::Outcome> seen;
    // Notes what each update hands to the merge. The second must see the file the first one wrote,
    // which shows that an update reads the current file before it merges.
    const Host::StateMerger writeBraces = [&](const Host::StateFile& current) {
        seen.push_back(current.outcome);
        return Host::StateMerge{std::vector<uint8_t>{'{', '}'}, {}};
    };
    testing::internal::CaptureStderr();
    ASSERT_EQ(state.update("positions.json", 100, writeBraces), Host::StateUpdate::Written);
    ASSERT_EQ(state.update("positions.json", 100, writeBraces), Host::StateUpdate::Written);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(seen,
              (std::vector{Host::StateFile::Outcome::Missing, Host::StateFile::Outcome::Read}));
    // The lock file is checked too: it stays in the folder after an update, with the same
    // permissions as the data.
    for (const char* name : {"positions.json", "positions.json.lock"}) {
        struct stat info {};
        ASSERT_EQ(stat((folder / name).c_str(), &info), 0) << name;
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const Host::StateFile read = state.read("positions.json", 100);
    EXPECT_EQ(read.outcome, Host::StateFile::Outcome::Read);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "{}");

    // The file holds two bytes, so a bound of 1 is one too few. The outcome is Unreadable, not
    // Missing: a caller can tell a file it must not write over from one that is not there.
    const Host::StateFile tooLarge = state.read("positions.json", 1);
    EXPECT_EQ(tooLarge.outcome, Host::StateFile::Outcome::Unreadable);
    EXPECT_EQ(tooLarge.reason, "larger than 1 bytes");

    // Set aside, an older .bad replaced; the folder then holds no positions.json.
    writeText(folder / "positions.json.bad", "older");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(state.setAside("positions.json", "not JSON"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("positions.json: not JSON; kept as "
                                                          "positions.json.bad"),
              std::string::npos);
    // The contents moved along with the name, and "older" is gone.
    EXPECT_EQ(fileContents(folder / "positions.json.bad"), "{}");
    EXPECT_FALSE(std::filesystem::exists(folder / "positions.json"));

    // Possible only because setting aside has freed the name. A folder there exists but cannot be
    // read as a file, so it must not count as missing.
    std::filesystem::create_directory(folder / "positions.json");
    EXPECT_EQ(state.read("positions.json", 100).outcome, Host::StateFile::Outcome::Unreadable);
}

TEST(StateFolder, AnUpdateThatDoesNotGetThroughIsToldOnceAndTheNextOneWrites) {
    TempDir dir;
    const std::filesystem::path folder = dir.path();
    writeText(folder / "positions.json", "{}");
    // Adds one byte to whatever it is given, so the file's length tells how many updates got
    // through.
    const Host::StateMerger appendX = [](const Host::StateFile& current) {
        std::vector<uint8_t> bytes = current.bytes;
        bytes.push_back('x');
        return Host::StateMerge{bytes, {}};
    };
    // No bytes means nothing is to be written; the text beside it is the reason that ends up in
    // the warning.
    const Host::StateMerger refuse = [](const Host::StateFile&) {
        return Host::StateMerge{std::nullopt, "not JSON"};
    };
    const struct {
        const char* what;
        std::function<Host::StateUpdate(StateFolder&)> fail;  // twice: one warning
        const char* warning;
    } cases[] = {
        {"the lock held by another reader",
         [&](StateFolder& state) {
             // Held until the lambda returns, so through the whole update, and released before the
             // update that must succeed.
             const FileLock other(folder / "positions.json.lock", std::chrono::milliseconds(0));
             EXPECT_EQ(other.outcome(), FileLock::Outcome::Held);
             return state.update("positions.json", 100, appendX);
         },
         "positions.json: another reader kept positions.json.lock locked; positions are tried "
         "again at the next change"},
        {"a full disk",
         [&](StateFolder& state) {
             // Files may grow to 1 KiB (room for the warning, which the test captures
             // in a file): the write of 2 KiB fails as on a full disk.
             const ScopedFileSizeLimit limit(1024);
             // The cap is lifted again as the lambda returns, so the later update runs without it.
             return state.update("positions.json", 100, [](const Host::StateFile&) {
                 return Host::StateMerge{std::vector<uint8_t>(2048, 'x'), {}};
             });
         },
         "positions.json: not written: File too large; positions are tried again"},
        {"a file the merge refuses",
         [&](StateFolder& state) { return state.update("positions.json", 100, refuse); },
         "positions.json: not JSON; left as it is; positions are tried again"},
    };
    for (const auto& c : cases) {
        // The case before left "{}x" behind; each one starts from "{}" and with a StateFolder that
        // has not warned yet.
        writeText(folder / "positions.json", "{}");
        StateFolder state(folder, std::chrono::milliseconds(0));
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.fail(state), Host::StateUpdate::NotWritten) << c.what;
        EXPECT_EQ(c.fail(state), Host::StateUpdate::NotWritten) << c.what;
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.what << ": " << warnings;
        // One newline for two failures: the second attempt said nothing.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_EQ(fileContents(folder / "positions.json"), "{}") << c.what;
        // The next change gets through, without a word.
        testing::internal::CaptureStderr();
        // The same StateFolder as in the failures, which must not have left it stuck. The result
        // has a single x, so the failed changes are not made up for here.
        EXPECT_EQ(state.update("positions.json", 100, appendX), Host::StateUpdate::Written);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fileContents(folder / "positions.json"), "{}x") << c.what;
    }
}

TEST(RenderCommand, ShelfNeedsAnIssueAndOneIssueNeedsNoShelf) {
    TempDir dir;
    write(dir / "zp01.exe", text("no issue"));
    write(dir / "zp02.exe", Issue().build());
    const std::string out = (dir / "out.png").string();
    // The successful run has to stay last: its picture in out.png is compared after the loop. Its
    // Right finds no second issue to move to, so Enter opens the only one.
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
    // Different titles make the two title screens differ, so opening the wrong issue would show in
    // the picture.
    Issue first, second;
    first.title = text("Zephyrine 1.\r\n");
    second.title = text("Zephyrine 2.\r\n");
    write(dir / "zp01.exe", first.build());
    writeArchive(dir / "run.zip", ArchiveKind::Zip, {{"old/zp02.exe", second.build(), {}}});
    // An archive without an issue must neither add a card nor make the run fail.
    writeArchive(dir / "notes.zip", ArchiveKind::Zip, {{"readme.txt", text("no issue"), {}}});
    // A member is named by the archive's path, a slash and its path inside the archive.
    const std::string member = (dir / "run.zip").string() + "/old/zp02.exe";
    const std::string alone = (dir / "alone.png").string();
    ASSERT_EQ(zptool({"render", member, "-o", alone}).code, 0);

    const std::string out = (dir / "out.png").string();
    // In the folder zp01 comes first, so Right is needed to reach zp02; in the archive alone zp02
    // is already selected.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"render", "--shelf", dir.path().string(), "--keys",
                                      "Right,Enter", "-o", out},
             std::vector<std::string>{"render", "--shelf", (dir / "run.zip").string(), "--keys",
                                      "Enter", "-o", out},
         }) {
        const ToolRun run = zptool(args);
        // Stops here on failure, because out.png could still hold the picture of the run before.
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(fileBytes(out), fileBytes(alone)) << args[2];
    }
}
