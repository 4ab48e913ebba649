// zp_w32's command line: the keyword check comes first and sees every word;
// --help and --version answer; --scale takes a whole number; everything else
// is the path (or the keywords' text) as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using CliAction = CommandLine::Action;

CommandLine parse(const std::vector<const char*>& words) { return parseCommandLine(words); }

TEST(ReaderCommandLine, KeywordFirstThenAnswersThenOptionsThenPath) {
    struct Case {
        std::vector<const char*> words;
        CliAction action;
        std::string path;
        int scale;
        bool fullscreen;
    };
    const std::vector<Case> cases = {
        {{}, CliAction::Run, "", 0, false},
        {{"other/zp07.exe"}, CliAction::Run, "other/zp07.exe", 0, false},
        {{"--scale", "3", "issues"}, CliAction::Run, "issues", 3, false},
        {{"issues", "--scale=2", "--fullscreen"}, CliAction::Run, "issues", 2, true},
        // Words with blanks arrive split; the path is them joined again.
        {{"my", "issues"}, CliAction::Run, "my issues", 0, false},
        // Unknown options keep their meaning: words of the path.
        {{"--bogus", "x"}, CliAction::Run, "--bogus x", 0, false},
        {{"--help"}, CliAction::Help, "", 0, false},
        {{"x", "--version"}, CliAction::Version, "", 0, false},
        // The keyword check sees the whole text first: its box wins over --help
        // and over a bad --scale.
        {{"--help", "/help"}, CliAction::Run, "", 0, false},
        {{"--scale", "zero", "tulp"}, CliAction::Run, "", 0, false},
        {{"--scale"}, CliAction::UsageError, "", 0, false},
        {{"--scale", "0"}, CliAction::UsageError, "", 0, false},
        {{"--scale", "17"}, CliAction::UsageError, "", 0, false},
        {{"--scale", "2x"}, CliAction::UsageError, "", 0, false},
        {{"--scale=-1"}, CliAction::UsageError, "", 0, false},
        {{"--scale", ""}, CliAction::UsageError, "", 0, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.words);
        std::string typed;
        for (const char* word : c.words) typed += std::string(word) + " ";
        SCOPED_TRACE(typed);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.path, c.path);
        EXPECT_EQ(line.scale, c.scale);
        EXPECT_EQ(line.fullscreen, c.fullscreen);
        EXPECT_EQ(line.error.empty(), c.action != CliAction::UsageError);
    }
}

TEST(ReaderCommandLine, TheKeywordTextKeepsEveryWordAsTyped) {
    EXPECT_EQ(parse({"--fullscreen", "/S.O.S."}).text, "--fullscreen /S.O.S.");
    EXPECT_EQ(parse({"--scale", "2", "x"}).text, "--scale 2 x");
}

TEST(ReaderCommandLine, ShelfTakesEveryPathAsItsOwnWord) {
    const struct {
        std::vector<const char*> words;
        bool shelf;
        std::vector<std::string> paths;
    } cases[] = {
        {{"--shelf"}, true, {}},
        {{"--shelf", "my issues", "zp05.exe", "--scale", "2"}, true, {"my issues", "zp05.exe"}},
        {{"old", "--shelf", "--fullscreen", "new"}, true, {"old", "new"}},
        {{"zp05.exe"}, false, {"zp05.exe"}},
        // A keyword's box still wins.
        {{"--shelf", "/help"}, false, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.words);
        EXPECT_EQ(line.shelf, c.shelf) << c.words.size();
        EXPECT_EQ(line.paths, c.paths) << c.words.size();
        EXPECT_EQ(line.action, CliAction::Run);
    }
}

TEST(ReaderCommandLine, HelpNamesEveryOptionAndTheAddedKeys) {
    const std::string help = usageText();
    for (const char* word :
         {"PATH", "--scale N", "--fullscreen", "--help", "--version", "PageDown", "Home", "F1",
          "F11", "F12", "Alt+Enter", "Ctrl+C", "zp_shot_NNN.png", "cikk_NNN.txt", "mouse wheel",
          "--shelf", "positions.json", "Keys on the shelf (--shelf):", "previous / next issue"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
