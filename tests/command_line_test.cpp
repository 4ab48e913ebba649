// zptool's command line: usage errors name what is wrong; help per command;
// render's output name and its word about a GIF that fails; info on a non-issue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/fixtures.h"
#include "support/tool_run.h"

using namespace fixtures;
namespace fs = std::filesystem;

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
    TempDir dir;
    Issue issue;
    issue.contents = crlfLines({contentsLine("Picture", 506)});
    issue.extra = {text("GIF89a, then nothing")};
    const std::string path = write(dir / "zp.exe", issue.build()).string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;  // a part of stdout
        std::string err;  // a part of stderr
    };
    const std::vector<Case> cases = {
        {{"frobnicate"}, 2, "", "zptool: unknown command 'frobnicate'\n"},
        {{"--bogus"}, 2, "", "zptool: unknown option '--bogus'\n"},
        {{"info", "--bogus", path},
         2,
         "",
         "zptool: unknown option '--bogus'\nRun 'zptool info --help'"},
        {{"help"}, 0, "check", ""},
        {{"help", "help"}, 0, "Usage: zptool [OPTIONS] SUBCOMMAND", ""},
        // A command's help is the same as its --help, usage line included, and
        // names where the guide is once installed.
        {{"help", "pack"}, 0, "Usage: zptool pack [OPTIONS] FOLDER", ""},
        {{"help", "pack"}, 0, "/usr/share/doc/zp-reader/docs/making-issues.md", ""},
        {{"help", "export", "html"}, 0, "Usage: zptool export html [OPTIONS] ISSUE", ""},
        {{"help", "export", "epub"}, 0, "Usage: zptool export epub [OPTIONS] ISSUE", ""},
        {{"help", "frobnicate"}, 2, "", "zptool: unknown command 'frobnicate'"},
        {{"help", "export", "bogus"}, 2, "", "zptool: unknown command 'export bogus'"},
        {{"help", "grep", "extra"}, 2, "", "zptool: unknown command 'grep extra'"},
        // Only the commands named on the line are set up: their help and a
        // file named like another command still come out whole.
        {{"pack", "--help"}, 0, "--translit", ""},
        {{"export", "html", "--help"}, 0, "Usage: zptool export html [OPTIONS] ISSUE", ""},
        {{"info", "pack"}, 1, "", "zptool: pack: No such file or directory"},
        {{"pack", "folder", "-o", "zp.exe", "info"}, 2, "", "unexpected argument 'info'"},
        {{"info"}, 2, "", "Run 'zptool info --help' for usage."},
        {{"render", path, "--keys", "Enter", "--keys", "Down"},
         2,
         "",
         "--keys is given more than once"},
        {{"render", path, "-o", (dir / "out.jpg").string()}, 2, "", "render writes PNG only"},
        // The reader shows the broken GIF as drawn; render says which slot it was.
        {{"render", path, "--keys", "Enter,Enter", "-o", (dir / "p.png").string()},
         0,
         "",
         "zptool: warning: slot 6: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const ToolRun run = zptool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.jpg"));
}

TEST(CommandLine, InfoFailsOnAFileThatIsNoIssueUnlessRaw) {
    TempDir dir;
    const std::string path =
        write(dir / "passwd", text("root:x:0:0:root:/root:/bin/bash\n")).string();
    for (const char* json : {"", "--json"}) {
        SCOPED_TRACE(json);
        std::vector<std::string> args = {"info", path};
        if (*json) args.push_back(json);
        const ToolRun refused = zptool(args);
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err.rfind("zptool: " + path + ": not an issue file: its trailer", 0), 0u)
            << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
    }
    const ToolRun report = zptool({"info", "--raw", path});
    EXPECT_EQ(report.code, 0);
    EXPECT_NE(report.out.find("\nNot an issue    its trailer puts"), std::string::npos)
        << report.out;
    EXPECT_NE(report.err.find("zptool: warning: " + path + ": not an issue file"),
              std::string::npos);
    const auto json = nlohmann::json::parse(zptool({"info", "--raw", "--json", path}).out);
    EXPECT_EQ(json["isIssue"], false);
}
