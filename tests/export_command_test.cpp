// zptool export text, cat, grep and export html, run in-process on the demo
// issue and the fixtures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/open_magazine.h"
#include "support/reader_fixture.h"
#include "support/tool_run.h"
#include "tools/text/article_text.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ExportText, OneFilePerArticleEqualToCat) {
    fixtures::TempDir dir;
    const ToolRun run = zptool({"export", "text", ZP_DEMO_ISSUE, "-o", (dir / "text").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(namesIn(dir / "text"), (std::set<std::string>{"008-article.txt", "009-article.txt",
                                                            "010-article.txt", "index.txt"}));
    // Item, title as the article screen shows it, and file, in contents order.
    EXPECT_EQ(slurp(dir / "text" / "index.txt"),
              "8\tThe reader and its keys\t008-article.txt\n"
              "9\tMarkup: colours, underline, TAB\t009-article.txt\n"
              "10\tInside an issue (a long article)\t010-article.txt\n");
    for (const int item : {8, 9, 10}) {
        const ToolRun cat = zptool({"cat", ZP_DEMO_ISSUE, std::to_string(item)});
        ASSERT_EQ(cat.code, 0) << cat.err;
        EXPECT_EQ(slurp(dir / "text" / (itemFileStem(item) + ".txt")), cat.out);
    }
    // Markup gone, TABs where the reader puts them, UTF-8 out of code page 437.
    const std::string markup = zptool({"cat", ZP_DEMO_ISSUE, "9"}).out;
    EXPECT_EQ(markup.substr(0, 25), "The markup of an article\n");
    EXPECT_NE(markup.find("\narticle Enter   opens the text at its first page\n"),
              std::string::npos);
    EXPECT_NE(markup.find("\nColours: highlight, normal, high and normal again in one line.\n"),
              std::string::npos);
    EXPECT_EQ(markup.find('\r'), std::string::npos);
}

TEST(ExportText, CatAndExportFailures) {
    fixtures::TempDir dir;
    const std::string missing = (dir / "zp_missing.exe").string();
    const std::string blocker = (dir / "file").string();
    fixtures::writeText(blocker, "a file");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"cat", ZP_DEMO_ISSUE, "511"},
         1,
         std::string("zptool: ") + ZP_DEMO_ISSUE + ": item 511 is a picture, not an article\n"},
        {{"cat", ZP_DEMO_ISSUE, "7"},
         1,
         std::string("zptool: ") + ZP_DEMO_ISSUE + ": the contents name no item 7\n"},
        {{"cat", missing, "8"}, 1, "zptool: " + missing + ": No such file or directory\n"},
        {{"export", "text", missing, "-o", dir.path().string()},
         1,
         "zptool: " + missing + ": No such file or directory\n"},
        {{"export", "html", dir.path().string(), "-o", (dir / "out").string()},
         1,
         "zptool: " + dir.path().string() + ": Is a directory\n"},
        // A file where the output folder should be, itself or on the way to it.
        {{"export", "text", ZP_DEMO_ISSUE, "-o", blocker},
         1,
         "zptool: " + blocker + ": cannot create the folder: Not a directory\n"},
        {{"export", "html", ZP_DEMO_ISSUE, "-o", blocker + "/site"},
         1,
         "zptool: " + blocker + "/site: cannot create the folder: Not a directory\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = zptool(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[0];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(zptool({"cat", ZP_DEMO_ISSUE}).code, 2);
    EXPECT_EQ(zptool({"export", "text", ZP_DEMO_ISSUE, "-o", "x", "--codepage", "cp1"}).code, 2);
    EXPECT_EQ(zptool({"export", ZP_DEMO_ISSUE}).code, 2);
}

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

// Every href and src of every page names a file of the edition.
TEST(ExportHtml, LinksResolveTitlesFollowTheReaderAndTidyAccepts) {
    fixtures::TempDir dir;
    const fs::path site = dir / "site";
    const ToolRun run =
        zptool({"export", "html", ZP_DEMO_ISSUE, "-o", site.string(), "--lang", "en"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(namesIn(site),
              (std::set<std::string>{"index.html", "title.png", "008-article.html",
                                     "009-article.html", "010-article.html", "511-picture.html",
                                     "511-picture.png", "512-picture.html", "512-picture.png"}));

    const std::regex reference(R"((href|src)="([^"]*)\")");
    for (const std::string& name : namesIn(site)) {
        if (!name.ends_with(".html")) continue;
        SCOPED_TRACE(name);
        const std::string page = slurp(site / name);
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
        int links = 0;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
             it != std::sregex_iterator(); ++it, ++links) {
            const std::string target = (*it)[2];
            EXPECT_EQ(target.find('/'), std::string::npos) << target;
            EXPECT_TRUE(fs::is_regular_file(site / target)) << target;
        }
        EXPECT_GT(links, 0);
        // Errors and warnings alike fail (tidy exits 1 on warnings, 2 on errors).
        const std::string tidy =
            "tidy -q -e --show-warnings yes '" + (site / name).string() + "' 2>&1";
        EXPECT_EQ(std::system(tidy.c_str()), 0) << tidy;
    }
    const std::string markup = slurp(site / "009-article.html");
    EXPECT_NE(markup.find("<title>Markup: colours, underline, TAB</title>"), std::string::npos);
    // 21 stored lines, 21 a page: one page, marked as the reader counts it.
    EXPECT_NE(markup.find("<pre id=\"article\"><span class=\"page-mark\">Page 000/000\n</span>"),
              std::string::npos);
    EXPECT_EQ(markup.find("Page 001/"), std::string::npos);
    // The long article: four pages, each marked.
    const std::string inside = slurp(site / "010-article.html");
    EXPECT_NE(inside.find("<title>Inside an issue (a long article)</title>"), std::string::npos);
    for (const char* mark : {"Page 000/003", "Page 001/003", "Page 002/003", "Page 003/003"}) {
        EXPECT_NE(inside.find(mark), std::string::npos) << mark;
    }
    EXPECT_NE(slurp(site / "index.html").find("<a href=\"511-picture.html\">"), std::string::npos);
}

}  // namespace
