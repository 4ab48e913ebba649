// What zptool's commands write: every folder by one rule (new or empty, or
// replaced whole with --force, never reaching outside it), and files of names
// as long as the file system takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/tool_expect.h"
#include "support/tool_run.h"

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
