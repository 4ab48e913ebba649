#include "app/issue_discovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archives/issue_source.h"
#include "common/wildcard.h"
#include "support/fixtures.h"

namespace {

struct DiscoveryCase {
    std::vector<std::string> files;
    std::optional<std::string> issue;
};

// Without it gtest prints the case's raw bytes, padding included, which
// valgrind rightly reports as uninitialised reads.
void PrintTo(const DiscoveryCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.files) << " -> " << c.issue.value_or("(none)");
}

class IssueDiscovery : public testing::TestWithParam<DiscoveryCase> {};

TEST_P(IssueDiscovery, PicksTheIssueFromTheDirectory) {
    const fixtures::TempDir dir;
    for (const std::string& name : GetParam().files) fixtures::write(dir / name, {});
    const std::vector<std::string> entries =
        IssueSource().findFilesIn(dir.path().string(), "zp*.exe");
    EXPECT_EQ(pickIssueFile(entries, [](const std::string&) { return true; }), GetParam().issue);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, IssueDiscovery,
    testing::Values(DiscoveryCase{{}, std::nullopt},
                    DiscoveryCase{{"zp_w32.exe"}, std::nullopt},             // only the reader
                    DiscoveryCase{{"Zp_W32.EXE", "zp42.xm"}, std::nullopt},  // in any case
                    DiscoveryCase{{"zp_w32.exe", "ZP_X.EXE"}, "ZP_X.EXE"},   // reader first
                    DiscoveryCase{{"ZP_W32.exe", "zp_x.exe", "zp_y.exe"}, "zp_x.exe"},
                    DiscoveryCase{{"zp7.exe", "zp_w32.exe"}, "zp7.exe"},  // issue first
                    DiscoveryCase{{"ZP9.EXE", "zp10.exe"}, "zp10.exe"},   // order ignores case
                    DiscoveryCase{{"xzp1.exe", "zp1.exe.bak", "zp.exe"}, "zp.exe"}  // pattern
                    ));

// Files of the pattern that are no issue are passed over, each judged once and
// in the search's order, up to the first that is one.
TEST(IssueDiscovery, PassesOverFilesThatAreNoIssue) {
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> issues;  // the entries that are issues
        std::optional<std::string> picked;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {{"zp00.exe", "zp01.exe", "zp02.exe"},
         {"zp01.exe", "zp02.exe"},
         "zp01.exe",
         {"zp00.exe", "zp01.exe"}},
        {{"zp_w32.exe", "zp00.exe", "zp01.exe"},
         {"zp_w32.exe", "zp01.exe"},
         "zp01.exe",
         {"zp00.exe", "zp01.exe"}},
        {{"zp00.exe", "zp_w32.exe"}, {"zp_w32.exe"}, "zp_w32.exe", {"zp00.exe", "zp_w32.exe"}},
        {{"zp00.exe", "zp01.exe"}, {}, std::nullopt, {"zp00.exe", "zp01.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.entries));
        std::vector<std::string> asked;
        const std::optional<std::string> picked =
            pickIssueFile(c.entries, [&](const std::string& name) {
                asked.push_back(name);
                return std::ranges::find(c.issues, name) != c.issues.end();
            });
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(asked, c.asked);
    }
}

// Entries that are no regular files go before the rule applies, so that one
// sorting first can neither be opened as the issue or module (a FIFO would
// block the open) nor hide the good file behind it; links count as their target.
TEST(FileSearch, PassesOverEntriesThatAreNotRegularFiles) {
    const fixtures::TempDir dir;
    for (const char* name : {"zp02.exe", "zp02.xm"}) fixtures::write(dir / name, {});
    for (const char* name : {"zp00.exe", "zp00.xm"}) std::filesystem::create_directory(dir / name);
    for (const char* name : {"zp01.exe", "zp01.xm"}) {
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
    }
    std::filesystem::create_symlink(dir / "zp02.exe", dir / "zp03.exe");
    std::filesystem::create_symlink(dir / "zp00.exe", dir / "zp04.exe");  // to a directory
    std::filesystem::create_symlink(dir / "gone.xm", dir / "zp000.xm");   // dangling

    const std::vector<std::string> issues =
        IssueSource().findFilesIn(dir.path().string(), "zp*.exe");
    EXPECT_EQ(issues, (std::vector<std::string>{"zp02.exe", "zp03.exe"}));
    EXPECT_EQ(pickIssueFile(issues, [](const std::string&) { return true; }), "zp02.exe");
    EXPECT_EQ(IssueSource().findFilesIn(dir.path().string(), "zp*.xm"),
              std::vector<std::string>{"zp02.xm"});
}

TEST(FileSearch, MatchesWildcardsIgnoringCase) {
    EXPECT_TRUE(wildcardMatch("zp*.xm", "ZP42.XM"));
    EXPECT_TRUE(wildcardMatch("zp*.xm", "zp.xm"));
    EXPECT_TRUE(wildcardMatch("zp*.xm", "zp.xm.xm"));
    EXPECT_TRUE(wildcardMatch("zp?.xm", "zp1.xm"));
    EXPECT_FALSE(wildcardMatch("zp?.xm", "zp12.xm"));
    EXPECT_FALSE(wildcardMatch("zp*.xm", "zp1.xmz"));
    EXPECT_FALSE(wildcardMatch("zp*.xm", "azp1.xm"));
}

}  // namespace
