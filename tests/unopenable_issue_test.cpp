// info, render and extract open an issue the same way and say why they cannot
// in the same words: "zptool: PATH: REASON".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/tool_run.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// Every command that opens an issue, writing what it writes under `out`.
std::vector<std::vector<std::string>> openingRuns(const std::string& issue, const fs::path& out) {
    return {
        {"info", issue},
        {"info", issue, "--json"},
        {"render", issue, "-o", (out / "screen.png").string()},
        {"extract", issue, "-o", (out / "folder").string()},
    };
}

}  // namespace

TEST(UnopenableIssue, EveryCommandGivesTheSameLine) {
    TempDir dir;
    fs::create_directories(dir / "a folder.exe");
    write(dir / "plain", text("MZ"));
    const fs::path locked = write(dir / "locked.exe", text("MZ"));
    fs::permissions(locked, fs::perms::none);
    struct Case {
        fs::path issue;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "zp_missing.exe", "No such file or directory"},
        {dir / "a folder.exe", "Is a directory"},
        {dir / "plain" / "zp.exe", "Not a directory"},
    };
    // Whoever may read any file (root) reads this one too.
    if (access(locked.c_str(), R_OK) != 0) cases.push_back({locked, "Permission denied"});

    for (const Case& c : cases) {
        for (const auto& args : openingRuns(c.issue.string(), dir.path())) {
            SCOPED_TRACE(args[0] + " " + c.issue.string());
            const ToolRun run = zptool(args);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "zptool: " + c.issue.string() + ": " + c.reason + "\n");
        }
    }
    // Nothing is written for an issue that does not open.
    EXPECT_FALSE(fs::exists(dir / "screen.png"));
    EXPECT_FALSE(fs::exists(dir / "folder"));
}

TEST(UnopenableIssue, AnyReadableFileOpensButExtractWantsADirectory) {
    TempDir dir;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"empty.exe", {}}, {"no trailer.exe", text("MZ no trailer")}}) {
        const std::string issue = write(dir / name, bytes).string();
        for (const auto& args : openingRuns(issue, dir.path())) {
            SCOPED_TRACE(args[0] + " " + name);
            const ToolRun run = zptool(args);
            if (args[0] != "extract") {
                EXPECT_EQ(run.code, 0) << run.err;
                continue;
            }
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "zptool: " + issue +
                                   ": not an issue (its trailer names no directory inside the "
                                   "file)\n");
        }
    }
}
