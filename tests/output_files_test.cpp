// What zptool's commands write: every folder by one rule (new or empty, or
// replaced whole with --force, never reaching outside it), and files of names
// as long as the file system takes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/tool_expect.h"
#include "support/tool_run.h"
#include "tools/support/output_folder.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// Every command that writes a folder, writing `folder` (with --force or not).
const char* const kFolderCommands[] = {"extract", "export html", "export text", "new"};

std::vector<std::string> folderCommandRun(const std::string& command, const fs::path& folder,
                                          bool force) {
    std::vector<std::string> args;
    if (command == "new") {
        args = {"new", folder.string()};
    } else {
        const size_t space = command.find(' ');
        if (space != std::string::npos) {
            args = {command.substr(0, space), command.substr(space + 1)};
        } else {
            args = {command};
        }
        args.insert(args.end(), {ZP_DEMO_ISSUE, "-o", folder.string()});
    }
    if (force) args.push_back("--force");
    return args;
}

std::vector<std::string> sortedEntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(OutputFolders, NotEmptyIsRefusedWithoutForceAndReplacedWholeWithIt) {
    for (const std::string command : kFolderCommands) {
        SCOPED_TRACE(command);
        TempDir dir;
        const fs::path folder = dir / "out";
        // New, then empty: both taken.
        ASSERT_EQ(zptool(folderCommandRun(command, folder, false)).code, 0);
        fs::remove_all(folder);
        fs::create_directory(folder);
        ASSERT_EQ(zptool(folderCommandRun(command, folder, false)).code, 0);
        const std::vector<std::string> written = sortedEntriesOf(folder);

        writeText(folder / "stale.txt", "from before");
        const ToolRun refused = zptool(folderCommandRun(command, folder, false));
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err, "zptool: " + folder.string() + ": not empty; " + command +
                                   " writes into an empty or new folder (--force replaces what "
                                   "it holds)\n");
        EXPECT_TRUE(fs::exists(folder / "stale.txt"));

        const ToolRun forced = zptool(folderCommandRun(command, folder, true));
        EXPECT_EQ(forced.code, 0) << forced.err;
        EXPECT_EQ(sortedEntriesOf(folder), written);
        // Nothing of the swap stays beside it.
        EXPECT_EQ(sortedEntriesOf(dir.path()), std::vector<std::string>{"out"});
    }
}

// An empty folder is filled, not replaced: a shell whose working directory it
// is ("-o .") sees the files.
TEST(OutputFolders, AnEmptyFolderStaysItself) {
    TempDir dir;
    fs::create_directory(dir / "site");
    {
        const InDirectory inSite(dir / "site");
        const ToolRun run = zptool({"export", "text", ZP_DEMO_ISSUE, "-o", "."});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file("index.txt"));
    }
    EXPECT_EQ(sortedEntriesOf(dir.path()), std::vector<std::string>{"site"});
}

TEST(OutputFolders, ForceRemovesNothingOutsideTheTarget) {
    TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    writeText(outside / "precious.txt", "keep me");
    // Links inside the old folder, to the folder outside and to a file there,
    // and one deeper down.
    const fs::path folder = dir / "out";
    fs::create_directories(folder / "sub");
    fs::create_directory_symlink(outside, folder / "linked folder");
    fs::create_symlink(outside / "precious.txt", folder / "linked file");
    fs::create_directory_symlink(outside, folder / "sub" / "deeper");

    const ToolRun run = zptool(folderCommandRun("extract", folder, true));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(sortedEntriesOf(outside), std::vector<std::string>{"precious.txt"});
    EXPECT_EQ(fileContents(outside / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "linked folder")));
    EXPECT_FALSE(fs::exists(folder / "sub"));

    // The target itself a link, or no folder at all: refused, --force or not.
    fs::create_directory_symlink(outside, dir / "link");
    writeText(dir / "file", "a file");
    for (const bool force : {false, true}) {
        expectOneLine(zptool(folderCommandRun("extract", dir / "link", force)),
                      (dir / "link").string() +
                          ": a symbolic link; extract writes a folder of its own: name the "
                          "folder itself");
        expectOneLine(zptool(folderCommandRun("export text", dir / "file", force)),
                      (dir / "file").string() + ": cannot create the folder: Not a directory");
    }
    EXPECT_EQ(sortedEntriesOf(outside), std::vector<std::string>{"precious.txt"});
    EXPECT_EQ(fileContents(dir / "file"), "a file");
}

// The folder writer's steps, for one test: reset whatever happens.
class WriterHooks {
  public:
    WriterHooks() = default;
    ~WriterHooks() { OutputFolder::testHooks() = {}; }
    WriterHooks(const WriterHooks&) = delete;
    WriterHooks& operator=(const WriterHooks&) = delete;
    OutputFolder::TestHooks* operator->() { return &OutputFolder::testHooks(); }
};

// Another process swaps the target for a link to a folder of its own, at a
// step of the writer; whatever the step, nothing lands in that folder, and the
// command fails or writes into the folder it checked.
TEST(OutputFolders, ALinkSwappedInForTheTargetIsNeverFollowed) {
    enum class Before { Missing, Empty, Full };
    struct Case {
        Before before;
        const char* step;
        int code;                 // what the command exits with
        bool filesInMovedTarget;  // the files went into the folder checked, now moved
        bool withoutExchange;     // as on a file system that cannot swap two names
    };
    const Case cases[] = {
        {Before::Missing, "staged", 1, false, false},
        {Before::Missing, "committing", 1, false, false},
        {Before::Empty, "staged", 1, false, false},
        {Before::Empty, "committing", 0, true, false},
        {Before::Full, "staged", 1, false, false},
        {Before::Full, "committing", 0, false, false},
        {Before::Full, "committing", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(static_cast<int>(c.before)) +
                     (c.withoutExchange ? " without exchange" : ""));
        TempDir dir;
        const fs::path out = dir / "out";
        const fs::path moved = dir / "moved";
        const fs::path elsewhere = dir / "elsewhere";
        fs::create_directory(elsewhere);
        if (c.before != Before::Missing) fs::create_directory(out);
        if (c.before == Before::Full) writeText(out / "stale.txt", "from before");

        WriterHooks hooks;
        hooks->withoutExchange = c.withoutExchange;
        hooks->atStep = [&](std::string_view step) {
            if (step != c.step) return;
            if (fs::exists(out)) fs::rename(out, moved);
            fs::create_directory_symlink(elsewhere, out);
        };
        const ToolRun run =
            zptool({"export", "html", ZP_DEMO_ISSUE, "-o", out.string(), "--force"});
        EXPECT_EQ(run.code, c.code) << run.err;
        if (c.code == 1) {
            EXPECT_EQ(run.err, "zptool: " + out.string() +
                                   ": changed while the command ran; nothing written\n");
        }
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (c.before == Before::Full) {
            EXPECT_EQ(sortedEntriesOf(moved), std::vector<std::string>{"stale.txt"});
        }
        if (c.before == Before::Empty) {
            EXPECT_EQ(fs::is_regular_file(moved / "index.html"), c.filesInMovedTarget);
        }
        if (c.before == Before::Full && c.code == 0) {
            // The link that stood in the target's place is what was removed.
            EXPECT_FALSE(fs::is_symlink(out));
            EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
        }
        // Nothing of the writer's own is left beside the target.
        for (const std::string& name : sortedEntriesOf(dir.path())) {
            EXPECT_TRUE(name == "out" || name == "moved" || name == "elsewhere") << name;
        }
    }
}

// A mount point cannot take a folder's place, nor be filled by renames from
// another file system: the files are written inside it and moved up. The
// answer to "same file system?" is the test's, so that any folder stands in.
TEST(OutputFolders, ATargetOnAnotherFileSystemIsWrittenInsideItself) {
    TempDir dir;
    const fs::path out = dir / "mount";
    fs::create_directory(out);
    WriterHooks hooks;
    hooks->sameFileSystem = false;
    bool staged = false;
    hooks->atStep = [&](std::string_view step) {
        if (step != "staged") return;
        staged = true;
        // The folder written is a hidden one inside the target.
        const std::vector<std::string> inside = sortedEntriesOf(out);
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(inside[0].front(), '.');
    };
    ASSERT_EQ(zptool({"export", "text", ZP_DEMO_ISSUE, "-o", out.string()}).code, 0);
    EXPECT_TRUE(staged);
    hooks->atStep = nullptr;
    const std::vector<std::string> written = sortedEntriesOf(out);
    EXPECT_TRUE(std::find(written.begin(), written.end(), "index.txt") != written.end());

    // Replaced whole with --force, the old files gone, nothing hidden left.
    writeText(out / "stale.txt", "from before");
    const ToolRun forced = zptool({"export", "text", ZP_DEMO_ISSUE, "-o", out.string(), "--force"});
    ASSERT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(sortedEntriesOf(out), written);

    // A job that fails leaves the target as it was, without the hidden folder.
    fs::remove_all(out);
    fs::create_directory(out);
    hooks->atStep = [&](std::string_view step) {
        if (step == "staged") writeText(out / "theirs.txt", "made meanwhile");
    };
    expectOneLine(zptool({"export", "text", ZP_DEMO_ISSUE, "-o", out.string()}),
                  out.string() + ": no longer empty; nothing written");
    EXPECT_EQ(sortedEntriesOf(out), std::vector<std::string>{"theirs.txt"});
    EXPECT_EQ(sortedEntriesOf(dir.path()), std::vector<std::string>{"mount"});
}

// The same on a real mount point, where this system lets a user mount a tmpfs
// in a namespace of their own.
TEST(OutputFolders, AnEmptyMountPointIsFilled) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "unshare -rm is not allowed here";
    }
    TempDir dir;
    fs::create_directory(dir / "mount");
    const std::string script =
        "unshare -rm sh -c 'mount -t tmpfs none \"$1\" || exit 3; "
        "\"$2\" export text \"$3\" -o \"$1\" 2>\"$4/err\" && ls -A \"$1\" >\"$4/empty\" && "
        "echo stale >\"$1/stale.txt\" && "
        "\"$2\" export text \"$3\" -o \"$1\" --force 2>>\"$4/err\" && ls -A \"$1\" >\"$4/full\"' "
        "sh '" +
        (dir / "mount").string() + "' '" ZP_ZPTOOL "' '" ZP_DEMO_ISSUE "' '" + dir.path().string() +
        "'";
    const int code = std::system(script.c_str());
    if (WIFEXITED(code) && WEXITSTATUS(code) == 3) GTEST_SKIP() << "no tmpfs mount here";
    ASSERT_EQ(code, 0) << fileContents(dir / "err");
    EXPECT_EQ(fileContents(dir / "err"), "");
    const std::string listing = fileContents(dir / "empty");
    EXPECT_NE(listing.find("index.txt\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find('.'), listing.find(".txt"));  // nothing hidden left
    EXPECT_EQ(fileContents(dir / "full"), listing);
}

// --force never takes what the command reads, the root or the home folder.
TEST(OutputFolders, ForceRefusesTheInputsRootAndHome) {
    TempDir dir;
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    fs::copy_file(ZP_DEMO_ISSUE, lib / "zp01.exe");
    writeText(lib / "zp01.xm", "the module");
    writeText(lib / "notes.txt", "the user's own");
    TempDir user;
    const fs::path home = user / "home";
    fs::create_directories(home);
    writeText(home / "mail.txt", "keep");
    const char* const oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);

    WriterHooks hooks;
    // Were a refusal missed, the run stops before anything is written or removed.
    hooks->atStep = [](std::string_view) { std::abort(); };
    const std::string issue = (lib / "zp01.exe").string();
    struct Case {
        std::vector<std::string> args;
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {{"export", "html", issue},
         lib.string(),
         "holds " + issue + ", which export html reads; --force would remove it"},
        {{"extract", issue},
         dir.path().string(),
         "holds " + issue + ", which extract reads; --force would remove it"},
        {{"export", "site", lib.string()},
         lib.string(),
         "export site reads this folder; --force would remove it"},
        {{"export", "text", ZP_DEMO_ISSUE}, "/", "the root folder, which --force never replaces"},
        {{"export", "text", ZP_DEMO_ISSUE},
         home.string(),
         "the home folder, which --force never replaces"},
        {{"export", "text", ZP_DEMO_ISSUE},
         user.path().string(),
         "holds the home folder, which --force never replaces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", c.target, "--force"});
        expectOneLine(zptool(args), c.target + ": " + c.reason);
    }
    if (oldHome != nullptr) {
        ::setenv("HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_EQ(sortedEntriesOf(lib), (std::vector<std::string>{"notes.txt", "zp01.exe", "zp01.xm"}));
    EXPECT_EQ(fileContents(home / "mail.txt"), "keep");
}

// The temporary name beside a target adds a dot and eight bytes; it is cut
// instead of the target's name, and never inside a UTF-8 character.
TEST(OutputFiles, NamesOfTheLongestLengthAreWritten) {
    TempDir dir;
    std::string accents;
    while (accents.size() < 250) accents += "\xC3\xA9";  // é, two bytes
    for (const std::string& stem : {std::string(251, 'a'), "b" + accents}) {
        const std::string name = stem + ".png";
        ASSERT_EQ(name.size(), 255u);
        const ToolRun run = zptool({"render", ZP_DEMO_ISSUE, "-o", (dir / name).string()});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(dir / name));
    }
    EXPECT_EQ(sortedEntriesOf(dir.path()).size(), 2u);
}
