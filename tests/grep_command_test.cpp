// zptool grep, run in-process on the demo issue and issues made here.
#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "magazine/article_text.h"
#include "support/archive_writer.h"
#include "support/file_access_as_nobody.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"
#include "support/reader_fixture.h"
#include "support/tool_run.h"
#include "tools/commands/command.h"
#include "tools/text/text_pattern.h"

namespace fs = std::filesystem;

namespace {

// An issue whose contents name one article per entry, items 6, 7, ..., each
// made of its lines with CR LF (so each ends with an empty line).
std::string writeArticles(const fs::path& path,
                          const std::vector<std::vector<std::string>>& articles) {
    fixtures::Issue issue;
    std::vector<std::string> contents;
    for (size_t i = 0; i < articles.size(); ++i) {
        contents.push_back(fixtures::contentsLine("Article", 6 + static_cast<int>(i)));
        issue.extra.push_back(fixtures::crlfLines(articles[i]));
    }
    issue.contents = fixtures::crlfLines(contents);
    return fixtures::write(path, issue.build()).string();
}

ToolRun grep(std::vector<std::string> args) {
    args.insert(args.begin(), "grep");
    return zptool(args);
}

struct GrepCase {
    std::vector<std::string> args;  // before the issues
    std::string out;
    int code;
};

// Each case over `issues`, with nothing on stderr.
void expectCases(const std::vector<GrepCase>& cases, const std::vector<std::string>& issues) {
    for (const GrepCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), issues.begin(), issues.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = grep(args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace

TEST(Grep, FindsLinesAcrossIssuesWithGrepsExitCodes) {
    fixtures::TempDir dir;
    const std::string demo = ZP_DEMO_ISSUE;
    const std::string zp42 = fixtures::write(dir / "zp42.exe", fixtures::readerIssue().build());
    const std::string missing = (dir / "zp_missing.exe").string();
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int code;
    };
    const Case cases[] = {
        // Markup sits between the words in the stored bytes: "`chZephyrine`cn is".
        {{"Zephyrine is", demo},
         demo +
             ":8:1: Zephyrine is a disk magazine. Each issue is one DOS program, zp*.exe, with\n",
         0},
        {{"-i", "WE CAME", demo, zp42}, zp42 + ":8:1: We came, we saw, we coded.\n", 0},
        {{"Line 4[2-3] of", zp42},
         zp42 + ":7:43: Line 42 of the long one.\n" + zp42 + ":7:44: Line 43 of the long one.\n",
         0},
        {{"-c", "^Line [0-9]+ of", demo, zp42}, demo + ":0\n" + zp42 + ":50\n", 0},
        {{"-l", "the reader", demo, zp42}, demo + "\n" + zp42 + "\n", 0},
        // Alternation is a regular expression's; with -F the bar is a character.
        {{"-c", "zp_w32|zptool", demo}, demo + ":5\n", 0},
        {{"-F", "-c", "zp_w32|zptool", demo}, demo + ":0\n", 1},
        {{"No such words", demo, zp42}, "", 1},
        // Each article is searched whole: a match across a line break is none.
        {{"long one\\.\\s+Line", zp42}, "", 1},
        {{"-c", "^$", zp42}, zp42 + ":4\n", 0},  // the empty lines, the last ones too
        {{"-l", "No such words", demo}, "", 1},
        // An issue that cannot be read: 2, after the others' matches.
        {{"We came", zp42, missing}, zp42 + ":8:1: We came, we saw, we coded.\n", 2},
        {{"(", demo}, "", 2},
        {{"x"}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const ToolRun run = zptool([&] {
            std::vector<std::string> args{"grep"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            return args;
        }());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.err.empty(), c.code != 2) << run.err;
    }
    // The line grep names is on the page the reader shows it on.
    auto magazine = fixtures::openMagazine(fixtures::readerIssue());
    const ArticleText text = articleText(*magazine, 7, *CodePageTable::named("cp437"));
    EXPECT_EQ(toUtf8(text.lines[42].cells), "Line 42 of the long one.");
    EXPECT_EQ(text.lines[42].page, 2);
}

// A match that ends at the text's end, or an empty one, moves the search on:
// each of these ran forever. A line is matched alone, as GNU grep -P does, so
// what lies past its end (its LF, the next line) takes no part.
TEST(Grep, EmptyMatchesAndTheTextsEndFinishWithGrepsLines) {
    fixtures::TempDir dir;
    const std::string issue = writeArticles(dir / "zp01.exe", {{"one", "\x82x"}, {"three"}});
    const std::string all = issue + ":6:1: one\n" + issue + ":6:2: \u00e9x\n" + issue + ":6:3: \n" +
                            issue + ":7:1: three\n" + issue + ":7:2: \n";
    expectCases({{{"-c", "\\z"}, issue + ":5\n", 0},
                 {{"\\z"}, all, 0},
                 {{"$(?!\\n)"}, all, 0},
                 {{"(?!.)(?!\\n)"}, all, 0},
                 {{"-c", "\\Z"}, issue + ":5\n", 0},
                 {{"-c", "\\A"}, issue + ":5\n", 0},
                 {{"-c", "\\n\\K"}, issue + ":0\n", 1},
                 {{"\\n\\K"}, "", 1},
                 {{"-c", "(?-m)^.+$"}, issue + ":3\n", 0},
                 // Empty matches are selected lines but print nothing with -o; the
                 // search goes on by a character, never into the middle of é.
                 {{"-o", "x?"}, issue + ":6:2: x\n", 0},
                 {{"-o", "\u00e9?"}, issue + ":6:2: \u00e9\n", 0},
                 {{"-c", "-o", ""}, issue + ":5\n", 0}},
                {issue});
}

// The patterns that can see past their line are searched line by line; the
// others over the article whole. Both must select the same lines.
TEST(Grep, PatternsThatSeePastTheirLineAreKnown) {
    for (const char* pattern :
         {"\\z",         "a\\Z",    "\\Ab",       "\\Gx",    "a\\K",  "a(?=b)",
          "a(?!b)",      "(?<=a)b", "(?<!a)b",    "(?>a+)b", "a++b",  "a*+",
          "a?+",         "a{2}+",   "(*COMMIT)a", "(?-m)^a", "(?^)a", "(?i-m)a",
          "(?(?=a)a|b)", "(a)(?1)", "(?R)?",      "(?C1)a",  "(?P>n)"}) {
        EXPECT_TRUE(patternSeesPastItsLine(pattern)) << pattern;
    }
    for (const char* pattern :
         {"abc", "^Line [0-9]+ of$", "a\\s+b", "\\bword\\b", "(?i)abc", "(?s:a.b)", "(?:a|b)+",
          "(?<name>a)\\k<name>", "(?P<n>x)", "\\\\z", "a\\+", "[a-z]*$", "(?#note)a", "\\d{2,}"}) {
        EXPECT_FALSE(patternSeesPastItsLine(pattern)) << pattern;
    }
}

// A line the pattern's limits cannot finish is an error naming its article; the
// other lines and issues are still searched, and the exit code is 2.
TEST(Grep, MatchLimitsAreErrorsNotMismatches) {
    fixtures::TempDir dir;
    const std::string forty(40, 'a');
    // The text whole defeats (a+)+c, each line alone does not: no error.
    const std::string whole = writeArticles(dir / "zp01.exe", {{forty + "b", "aac"}});
    // This line alone does.
    const std::string line = writeArticles(dir / "zp02.exe", {{"x"}, {forty + "bc", "aac"}});
    const ToolRun run = grep({"(a+)+c", whole, line});
    EXPECT_EQ(run.out, whole + ":6:2: aac\n" + line + ":7:2: aac\n");
    EXPECT_EQ(run.err, "zptool: grep: (a+)+c: match limit exceeded in " + line + ":7\n");
    EXPECT_EQ(run.code, 2);

    const ToolRun count = grep({"-c", "(a+)+c", line});
    EXPECT_EQ(count.out, line + ":1\n");
    EXPECT_EQ(count.code, 2);
    EXPECT_EQ(grep({"(a+)+c", whole}).code, 0);

    // The line matches, but the matches after its first are past the limits.
    const std::string rest = writeArticles(dir / "zp03.exe", {{"aac " + forty + "bc"}});
    const ToolRun only = grep({"-o", "(a+)+c", rest});
    EXPECT_EQ(only.out, rest + ":6:1: aac\n");
    EXPECT_EQ(only.err, "zptool: grep: (a+)+c: match limit exceeded in " + rest + ":6\n");
    EXPECT_EQ(only.code, 2);
}

// A file that is no issue is an error with info's reason, not "no match".
TEST(Grep, AFileThatIsNoIssueIsAnError) {
    fixtures::TempDir dir;
    const std::string good = writeArticles(dir / "zp01.exe", {{"some text"}});
    for (const fixtures::Bytes& bytes : {fixtures::text("MZ no trailer"), fixtures::Bytes{}}) {
        const std::string bad = fixtures::write(dir / "zp02.exe", bytes).string();
        const ToolRun info = zptool({"info", bad});
        ASSERT_EQ(info.err.rfind("zptool: " + bad + ": not an issue file: ", 0), 0u) << info.err;
        const ToolRun run = grep({"text", bad, good});
        EXPECT_EQ(run.out, good + ":6:1: some text\n");
        EXPECT_EQ(run.err, info.err);
        EXPECT_EQ(run.code, 2);
    }
}

TEST(Grep, WordsInvertOnlyMatchingAndCount) {
    fixtures::TempDir dir;
    const std::string zp42 = fixtures::write(dir / "zp42.exe", fixtures::readerIssue().build());
    const std::string words =
        writeArticles(dir / "zp01.exe", {{"caf\x82 au lait", "a.b c", "a.bc", "axb c"}});
    expectCases(
        {
            {{"-c", "Line 4"}, zp42 + ":11\n", 0},
            {{"-c", "-w", "Line 4"}, zp42 + ":1\n", 0},
            // 57 lines: 4, 51 and 2 with the empty last ones.
            {{"-c", "-v", "^Line"}, zp42 + ":7\n", 0},
            {{"-v", "Line|Welcome|Enjoy|^$"}, zp42 + ":8:1: We came, we saw, we coded.\n", 0},
            {{"-v", "-l", "^Line"}, zp42 + "\n", 0},
            {{"-v", "-c", ""}, zp42 + ":0\n", 1},
            {{"-o", "4[23]"}, zp42 + ":6:1: 42\n" + zp42 + ":7:43: 42\n" + zp42 + ":7:44: 43\n", 0},
            {{"-o", "-i", "-w", "we"},
             zp42 + ":8:1: We\n" + zp42 + ":8:1: we\n" + zp42 + ":8:1: we\n",
             0},
            {{"-o", "-v", "Line"}, "", 0},  // the lines that do not match have no match to show
        },
        {zp42});
    expectCases(
        {
            // Accented letters are part of a word.
            {{"-w", "caf"}, "", 1},
            {{"-o", "-w", "caf\u00e9"}, words + ":6:1: caf\u00e9\n", 0},
            {{"-w", "-F", "a.b"}, words + ":6:2: a.b c\n", 0},
            {{"-w", "a.b"}, words + ":6:2: a.b c\n" + words + ":6:4: axb c\n", 0},
        },
        {words});
    // No word test around the pattern closes its unbalanced group.
    const ToolRun unbalanced = grep({"-w", "a)(b", words});
    EXPECT_EQ(unbalanced.code, 2);
    EXPECT_EQ(unbalanced.err.rfind("zptool: bad pattern at offset 1", 0), 0u) << unbalanced.err;
}

TEST(Grep, ContextLinesAndGroupSeparators) {
    fixtures::TempDir dir;
    const std::string zp42 = fixtures::write(dir / "zp42.exe", fixtures::readerIssue().build());
    const std::string at = zp42 + ":7:";
    const auto line = [&](int number, char kind) {
        return at + std::to_string(number + 1) + kind + " Line " + std::to_string(number) +
               " of the long one.\n";
    };
    expectCases(
        {
            {{"-C1", "Line 1[01] of"},
             line(9, '-') + line(10, ':') + line(11, ':') + line(12, '-'),
             0},
            {{"-A", "1", "Line (10|20) of"},
             line(10, ':') + line(11, '-') + "--\n" + line(20, ':') + line(21, '-'),
             0},
            {{"-B", "1", "Line (10|20) of"},
             line(9, '-') + line(10, ':') + "--\n" + line(19, '-') + line(20, ':'),
             0},
            // Groups that touch or overlap merge.
            {{"-C2", "Line (10|13) of"},
             line(8, '-') + line(9, '-') + line(10, ':') + line(11, '-') + line(12, '-') +
                 line(13, ':') + line(14, '-') + line(15, '-'),
             0},
            {{"-A1", "Line (10|12) of"},
             line(10, ':') + line(11, '-') + line(12, ':') + line(13, '-'),
             0},
            // -A and -B win over -C, given before or after it.
            {{"-A0", "-C3", "-B0", "Line 10 of"}, line(10, ':'), 0},
            {{"-C3", "-B1", "-A0", "Line 10 of"}, line(9, '-') + line(10, ':'), 0},
            // Context stays inside its article and stops at its ends; groups in
            // other articles are parted too.
            {{"-C1", "Welcome|Enjoy|We came"},
             zp42 + ":6:1: Welcome to issue 42!\n" + zp42 + ":6:2- \n" + zp42 +
                 ":6:3: `1Enjoy`0 the reader.\n" + zp42 + ":6:4- \n--\n" + zp42 +
                 ":8:1: We came, we saw, we coded.\n" + zp42 + ":8:2- \n",
             0},
            {{"-B5", "Line 0 of"}, line(0, ':'), 0},
            // With -v the lines that match are the context.
            {{"-v", "-B1", "-c", "^"}, zp42 + ":0\n", 1},
            {{"-v", "-A1", "^(Line [0-9]*[02-9] |$|Welcome)|Enjoy"},
             line(1, ':') + line(2, '-') + "--\n" + line(11, ':') + line(12, '-') + "--\n" +
                 line(21, ':') + line(22, '-') + "--\n" + line(31, ':') + line(32, '-') + "--\n" +
                 line(41, ':') + line(42, '-') + "--\n" + zp42 +
                 ":8:1: We came, we saw, we coded.\n" + zp42 + ":8:2- \n",
             0},
            // -o prints matches alone: no context.
            {{"-o", "-C2", "Line 10 of"}, at + "11: Line 10 of\n", 0},
        },
        {zp42});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-A", "-1", "x", zp42}, {"-C", "x", "x", zp42}, {"-B", "1.5", "x", zp42}}) {
        const ToolRun run = grep(args);
        EXPECT_EQ(run.code, 2) << args[1];
        EXPECT_EQ(run.out, "");
    }
}

// GNU grep's default colours: the match bold red, the issue magenta, numbers
// green, separators cyan, each closed with an erase to the line's end.
TEST(Grep, ColourAsGnuGrepsDefaults) {
    fixtures::TempDir dir;
    const std::string zp42 = fixtures::write(dir / "zp42.exe", fixtures::readerIssue().build());
    const auto sgr = [](const std::string& code, const std::string& text) {
        return "\x1b[" + code + "m\x1b[K" + text + "\x1b[m\x1b[K";
    };
    const std::string plain = zp42 + ":8:1: We came, we saw, we coded.\n";
    const std::string name = sgr("35", zp42);
    const std::string colon = sgr("36", ":");
    expectCases(
        {
            {{"--color=always", "-w", "we"},
             name + colon + sgr("32", "8") + colon + sgr("32", "1") + colon + " We came, " +
                 sgr("01;31", "we") + " saw, " + sgr("01;31", "we") + " coded.\n",
             0},
            {{"--colour=always", "-o", "saw"},
             name + colon + sgr("32", "8") + colon + sgr("32", "1") + colon + " " +
                 sgr("01;31", "saw") + "\n",
             0},
            {{"--color=always", "-A1", "-B0", "Line 1 of|We came"},
             name + colon + sgr("32", "7") + colon + sgr("32", "2") + colon + " " +
                 sgr("01;31", "Line 1 of") + " the long one.\n" + name + colon + sgr("32", "7") +
                 colon + sgr("32", "3") + sgr("36", "-") + " Line 2 of the long one.\n" +
                 sgr("36", "--") + "\n" + name + colon + sgr("32", "8") + colon + sgr("32", "1") +
                 colon + " " + sgr("01;31", "We came") + ", we saw, we coded.\n" + name + colon +
                 sgr("32", "8") + colon + sgr("32", "2") + sgr("36", "-") + " \n",
             0},
            {{"--color=always", "-c", "We came"}, name + colon + "1\n", 0},
            {{"--color=always", "-l", "We came"}, name + "\n", 0},
            // Not a terminal here: auto, and --color alone, leave the output plain.
            {{"--color=auto", "We came"}, plain, 0},
            {{"--color", "We came"}, plain, 0},
            {{"--color=never", "We came"}, plain, 0},
        },
        {zp42});
    // Only the attached form takes a value: after --color, "never" is the pattern.
    EXPECT_EQ(grep({"--color", "never", zp42}).code, 1);
    EXPECT_EQ(grep({"--color=sometimes", "x", zp42}).code, 2);
    // A terminal gets colour from auto.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runZptool({"grep", "--color", "-c", "We came", zp42}, out, err, true), 0);
    EXPECT_EQ(out.str(), name + colon + "1\n");
}

// -r searches what the shelf would find in each folder, and in the folders
// below: zp*.exe files and the issues of archives; other files stay unread.
TEST(Grep, RecursiveSearchFindsTheIssuesOfFoldersAndArchives) {
    fixtures::TempDir dir;
    fs::create_directories(dir / "old" / "1994");
    const std::string top = writeArticles(dir / "zp01.exe", {{"the word"}});
    const std::string deep = writeArticles(dir / "old" / "1994" / "zp10.exe", {{"a word"}});
    fixtures::write(dir / "old" / "zp02.exe", fixtures::text("no issue"));
    const std::string inner = writeArticles(dir / "inner.exe", {{"word three"}});
    fixtures::writeArchive(dir / "old" / "run.zip", fixtures::ArchiveKind::Zip,
                           {{"zp03.exe", fixtures::fileBytes(inner), {}}});
    fs::remove(inner);
    fixtures::write(dir / "notes.txt", fixtures::text("word"));

    const ToolRun run = grep({"-r", "-c", "word", dir.path().string()});
    EXPECT_EQ(run.out,
              top + ":1\n" + (dir / "old" / "run.zip").string() + "/zp03.exe:1\n" + deep + ":1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, 0);

    // Without -r a folder is no issue: an error, as in grep.
    const ToolRun plain = grep({"-c", "word", dir.path().string()});
    EXPECT_EQ(plain.err, "zptool: " + dir.path().string() + ": Is a directory\n");
    EXPECT_EQ(plain.code, 2);
}

// A member's name reaches the terminal escaped: ESC, BEL and LF in it would
// set the terminal's title and forge a line of output. The same in -l, -c,
// the lines, the warnings and the errors.
TEST(Grep, NamesFromArchivesArePrintedEscaped) {
    fixtures::TempDir dir;
    const std::string inner = writeArticles(dir / "inner.exe", {{"the word"}});
    const std::string hostile = "zp\x1b]0;owned\x07\n\x9b.exe";
    const std::string zip =
        fixtures::writeArchive(dir / "run.zip", fixtures::ArchiveKind::Zip,
                               {{hostile, fixtures::fileBytes(inner), {}},
                                {"../zp\x1b[2J.exe", fixtures::fileBytes(inner), {}}})
            .string();
    fs::remove(inner);
    const std::string shown = zip + "/zp\\x1b]0;owned\\x07\\x0a\\x9b.exe";
    const std::string warning = "zptool: warning: " + zip + ": ../zp\\x1b[2J.exe: passed over: ";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"-r", "-l", "word", dir.path().string()}, shown + "\n"},
        {{"-r", "-c", "word", dir.path().string()}, shown + ":1\n"},
        {{"word", zip + "/" + hostile}, shown + ":6:1: the word\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ToolRun run = grep(c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.code, 0);
        EXPECT_TRUE(run.err.starts_with(warning)) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
    const ToolRun missing = grep({"word", (dir / "zp\x1b[2J.exe").string()});
    EXPECT_EQ(missing.err,
              "zptool: " + (dir / "zp\\x1b[2J.exe").string() + ": No such file or directory\n");
    EXPECT_EQ(missing.code, 2);
}

// -s leaves out the messages about what cannot be read, never the exit code;
// -q prints nothing and ends at the first selected line with 0, even after an
// error, which it still names.
TEST(Grep, QuietAndNoMessagesAsGnuGrep) {
    fixtures::TempDir dir;
    const std::string zp42 = fixtures::write(dir / "zp42.exe", fixtures::readerIssue().build());
    const std::string missing = (dir / "zp_missing.exe").string();
    const std::string noIssue = fixtures::write(dir / "zp02.exe", fixtures::text("MZ")).string();
    const std::string cannot = "zptool: " + missing + ": No such file or directory\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int code;
    };
    const std::string line = zp42 + ":8:1: We came, we saw, we coded.\n";
    const std::vector<Case> cases = {
        {{"-s", "We came", zp42, missing}, line, "", 2},
        {{"-s", "We came", missing}, "", "", 2},
        {{"-s", "-c", "We came", zp42, missing}, zp42 + ":1\n", "", 2},
        {{"-q", "We came", zp42}, "", "", 0},
        {{"-q", "-c", "-l", "-o", "We came", zp42}, "", "", 0},
        {{"-q", "Nothing like it", zp42}, "", "", 1},
        {{"--quiet", "We came", missing, zp42}, "", cannot, 0},
        // Done at the first selected line: what follows is not read.
        {{"--silent", "We came", zp42, missing}, "", "", 0},
        {{"-q", "Nothing like it", zp42, missing}, "", cannot, 2},
        {{"-q", "-s", "Nothing like it", missing, zp42}, "", "", 2},
        {{"-q", "--no-messages", "We came", missing, zp42}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun run = grep(c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.code, c.code);
    }
    // A file that is no issue is not a file that cannot be read: -s says it.
    const ToolRun notIssue = grep({"-s", "x", noIssue});
    EXPECT_TRUE(notIssue.err.starts_with("zptool: " + noIssue + ": not an issue file: "))
        << notIssue.err;
    EXPECT_EQ(notIssue.code, 2);
}

// grep -r names a folder it may not read, in its place among the others, and
// exits 2 as GNU grep does; the issues it can read are still searched.
TEST(Grep, RecursiveSearchNamesFoldersItCannotRead) {
    fixtures::TempDir dir;
    const fs::path top = dir / "top";
    fs::create_directories(top / "a-locked");
    fs::create_directories(top / "b");
    writeArticles(top / "a-locked" / "zp01.exe", {{"the word"}});
    const std::string readable = writeArticles(top / "b" / "zp02.exe", {{"a word"}});
    // Readable by anyone but the locked folder, so that only its mode refuses.
    for (const fs::path& folder : {dir.path(), top, top / "b"}) {
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    fs::permissions(top / "a-locked", fs::perms::owner_all);
    const FileAccessAsNobody asNobody;
    if (DIR* opened = opendir((top / "a-locked").c_str())) {
        closedir(opened);
        GTEST_SKIP() << "this process reads folders of any mode and cannot give that up";
    }
    const std::string denied = "zptool: " + (top / "a-locked").string() + ": Permission denied\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int code;
    };
    const std::vector<Case> cases = {
        {{"-r", "-c", "word"}, readable + ":1\n", denied, 2},
        {{"-r", "-s", "-c", "word"}, readable + ":1\n", "", 2},
        {{"-r", "-q", "word"}, "", denied, 0},
        {{"-r", "-q", "-s", "nothing"}, "", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.push_back(top.string());
        const ToolRun run = grep(args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.code, c.code);
    }
    // The folder named itself.
    const ToolRun named = grep({"-r", "word", (top / "a-locked").string()});
    EXPECT_EQ(named.err, denied);
    EXPECT_EQ(named.code, 2);
}
