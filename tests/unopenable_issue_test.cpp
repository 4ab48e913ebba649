// info, render, extract and export open an issue the same way and say why
// they cannot in the same words: "zptool: PATH: REASON".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_access_as_nobody.h"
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
        {"export", "html", issue, "-o", (out / "folder").string()},
        {"export", "text", issue, "-o", (out / "folder").string()},
    };
}

// Every command that opens `issue` fails the same way: exit code 1, nothing on
// stdout, "zptool: ISSUE: REASON" on stderr, and nothing written.
void expectTheSameLine(const fs::path& issue, const std::string& reason, const fs::path& dir) {
    for (const auto& args : openingRuns(issue.string(), dir)) {
        SCOPED_TRACE(args[0] + " " + issue.string());
        const ToolRun run = zptool(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zptool: " + issue.string() + ": " + reason + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "screen.png"));
    EXPECT_FALSE(fs::exists(dir / "folder"));
}

bool opensForReading(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

}  // namespace

TEST(UnopenableIssue, EveryCommandGivesTheSameLine) {
    TempDir dir;
    fs::create_directories(dir / "a folder.exe");
    write(dir / "plain", text("MZ"));
    struct Case {
        fs::path issue;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir / "zp_missing.exe", "No such file or directory"},
        {dir / "a folder.exe", "Is a directory"},
        {dir / "plain" / "zp.exe", "Not a directory"},
    };
    for (const Case& c : cases) expectTheSameLine(c.issue, c.reason, dir.path());
}

TEST(UnopenableIssue, AFileItMayNotReadGivesPermissionDenied) {
    TempDir dir;
    // Searchable by anyone, so that only the file's own mode refuses.
    fs::permissions(dir.path(), fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    const fs::path locked = write(dir / "locked.exe", text("MZ"));
    fs::permissions(locked, fs::perms::none);
    const FileAccessAsNobody asNobody;
    if (opensForReading(locked)) {
        GTEST_SKIP() << "this process reads files of any mode and cannot give that up";
    }
    expectTheSameLine(locked, "Permission denied", dir.path());
}

TEST(UnopenableIssue, AReadableFileThatIsNoIssueIsRefused) {
    TempDir dir;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"empty.exe", {}}, {"no trailer.exe", text("MZ no trailer")}}) {
        const std::string issue = write(dir / name, bytes).string();
        for (const auto& args : openingRuns(issue, dir.path())) {
            SCOPED_TRACE(args[0] + " " + name);
            const ToolRun run = zptool(args);
            if (args[0] == "extract") {
                EXPECT_EQ(run.code, 1);
                EXPECT_EQ(run.err, "zptool: " + issue +
                                       ": not an issue (its trailer names no directory inside "
                                       "the file)\n");
            } else {
                EXPECT_EQ(run.code, 1);
                EXPECT_EQ(run.err.rfind("zptool: " + issue + ": not an issue file: ", 0), 0u)
                    << run.err;
            }
        }
        // No empty screen or edition stands in for an issue that is none.
        EXPECT_FALSE(fs::exists(dir / "screen.png"));
        EXPECT_FALSE(fs::exists(dir / "folder"));
        EXPECT_EQ(zptool({"info", "--raw", issue}).code, 0);
    }
}
