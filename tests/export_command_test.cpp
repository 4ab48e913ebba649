// zptool export text, cat and export html, run in-process on the demo
// issue and the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "magazine/article_text.h"
#include "support/fixtures.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, so a stray CR would show. A file that cannot be opened
// gives an empty string, not an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists one level only, folders included; a set makes the comparison independent of directory
// order. A missing folder throws.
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
    // The whole set is compared, so an extra file fails too; the demo's pictures get none in a
    // text export.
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
        // Byte for byte, so cat and export text cannot drift apart in line ends or decoding.
        EXPECT_EQ(slurp(dir / "text" / (itemFileStem(item) + ".txt")), cat.out);
    }
    // Markup gone, TABs where the reader puts them, UTF-8 out of code page 437.
    const std::string markup = zptool({"cat", ZP_DEMO_ISSUE, "9"}).out;
    // 25 is the length of the expected line with its newline.
    EXPECT_EQ(markup.substr(0, 25), "The markup of an article\n");
    // The TABs have become spaces: the words start at columns 0, 8 and 16.
    EXPECT_NE(markup.find("\narticle Enter   opens the text at its first page\n"),
              std::string::npos);
    // The colour codes between the words must vanish without leaving a gap or splitting the line.
    EXPECT_NE(markup.find("\nColours: highlight, normal, high and normal again in one line.\n"),
              std::string::npos);
    EXPECT_EQ(markup.find('\r'), std::string::npos);
}

// Several items print one after another as each alone; none lists the items.
TEST(ExportText, CatTakesSeveralItemsOrListsThem) {
    const std::string demo = ZP_DEMO_ISSUE;
    const std::string eight = zptool({"cat", demo, "8"}).out;
    const std::string ten = zptool({"cat", demo, "10"}).out;
    // If cat printed nothing, the concatenations below would compare empty strings.
    ASSERT_FALSE(eight.empty());
    // Items print in command-line order, a repeated one again, with nothing in between.
    const ToolRun both = zptool({"cat", demo, "10", "8", "10"});
    EXPECT_EQ(both.code, 0) << both.err;
    EXPECT_EQ(both.out, ten + eight + ten);

    // A bad item is an error line; the good ones are printed all the same.
    const ToolRun mixed = zptool({"cat", demo, "8", "7", "511", "10"});
    EXPECT_EQ(mixed.out, eight + ten);
    // The errors keep the order of the arguments and go to stderr alone, so they do not mix with
    // the text of items 8 and 10.
    EXPECT_EQ(mixed.err, "zptool: " + demo + ": the contents name no item 7\nzptool: " + demo +
                             ": item 511 is a picture, not an article\n");
    // One bad item is enough for exit code 1, although the others were printed.
    EXPECT_EQ(mixed.code, 1);

    // Titles as the article screen's top line shows them, code page bytes decoded.
    fixtures::TempDir dir;
    fixtures::Issue issue;
    // Item 7 is named twice, around item 6, and the first line is a heading that names no item.
    issue.contents = fixtures::crlfLines({"`chNews`cn", fixtures::contentsLine(" First", 7),
                                          fixtures::contentsLine("  Caf\x82 au lait", 6),
                                          fixtures::contentsLine(" Again", 7)});
    // The first entry is slot 6, the second slot 7.
    issue.extra = {fixtures::crlfLines({"six"}), fixtures::crlfLines({"seven"})};
    const std::string file = fixtures::write(dir / "zp07.exe", issue.build()).string();
    const ToolRun list = zptool({"cat", file});
    // A repeated item is listed once, at the place of its first mention but with the title of its
    // last, so 7 comes first as "Again". The heading is left out, leading blanks go, and byte 82
    // becomes é without a --codepage option.
    EXPECT_EQ(list.out, "7\tAgain\n6\tCaf\u00e9 au lait\n");
    EXPECT_EQ(list.code, 0) << list.err;
    const ToolRun demoList = zptool({"cat", demo});
    EXPECT_EQ(demoList.code, 0) << demoList.err;
    std::vector<std::string> lines;
    std::istringstream in(demoList.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // front() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 2), "8\t");
    // Pictures are listed although cat refuses to print them.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("511\t"); }),
              lines.end());
}

// Checks the exact stderr of each failure, so wording, path and line count are all fixed, and that
// stdout stays empty.
TEST(ExportText, CatAndExportFailures) {
    fixtures::TempDir dir;
    const std::string missing = (dir / "zp_missing.exe").string();
    // A plain file used as a folder, which makes creating the output folder fail without relying
    // on permissions.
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
    // An unknown code page, or export with no format named, is a usage error with code 2; the
    // failures above give 1.
    EXPECT_EQ(zptool({"export", "text", ZP_DEMO_ISSUE, "-o", "x", "--codepage", "cp1"}).code, 2);
    EXPECT_EQ(zptool({"export", ZP_DEMO_ISSUE}).code, 2);
}

// Every href and src of every page names a file of the edition.
TEST(ExportHtml, LinksResolveTitlesFollowTheReaderAndTidyAccepts) {
    fixtures::TempDir dir;
    const fs::path site = dir / "site";
    const ToolRun run =
        zptool({"export", "html", ZP_DEMO_ISSUE, "-o", site.string(), "--lang", "en"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The exact set: each picture has a page and a PNG, and the title picture and font lie beside
    // them.
    EXPECT_EQ(namesIn(site),
              (std::set<std::string>{"index.html", "title.png", "font.ttf", "008-article.html",
                                     "009-article.html", "010-article.html", "511-picture.html",
                                     "511-picture.png", "512-picture.html", "512-picture.png"}));

    // The backslash only keeps the raw string from ending at the group's closing parenthesis and
    // quote; the regex reads it as a plain quote. Group 2 is the target.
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
            // No slash means every target lies in the same folder, which also rules out web
            // addresses, so the edition works wherever it is moved.
            EXPECT_EQ(target.find('/'), std::string::npos) << target;
            // The target is taken whole as a file name, so a link with a fragment would fail here.
            EXPECT_TRUE(fs::is_regular_file(site / target)) << target;
        }
        // Without this, a page in which the pattern matched nothing would pass the loop unchecked.
        EXPECT_GT(links, 0);
        // The issue's font, one em a 16-pixel line, the browser's monospace after it.
        EXPECT_NE(page.find("@font-face { font-family: \"ZP Issue\"; src: url(\"font.ttf\") "
                            "format(\"truetype\"); }"),
                  std::string::npos);
        EXPECT_NE(page.find("font-family: \"ZP Issue\", monospace; font-size: 16px;"),
                  std::string::npos);
        EXPECT_NE(page.find("line-height: 16px;"), std::string::npos);
        // Errors and warnings alike fail (tidy exits 1 on warnings, 2 on errors).
        const std::string tidy =
            "tidy -q -e --show-warnings yes '" + (site / name).string() + "' 2>&1";
        // Zero only if tidy ran and accepted the page; a machine without tidy fails here as well.
        EXPECT_EQ(std::system(tidy.c_str()), 0) << tidy;
    }
    const std::string markup = slurp(site / "009-article.html");
    EXPECT_NE(markup.find("<title>Markup: colours, underline, TAB</title>"), std::string::npos);
    // 21 stored lines, 21 a page: one page, marked as the reader counts it.
    EXPECT_NE(markup.find("<pre id=\"article\"><span class=\"page-mark\">Page 000/000\n</span>"),
              std::string::npos);
    // A second page would be marked 001, so its absence confirms that 21 lines do not spill over.
    EXPECT_EQ(markup.find("Page 001/"), std::string::npos);
    // The long article: four pages, each marked.
    const std::string inside = slurp(site / "010-article.html");
    EXPECT_NE(inside.find("<title>Inside an issue (a long article)</title>"), std::string::npos);
    // Pages count from 0 and the number after the slash is that of the last page, not the total:
    // four pages run from 000/003 to 003/003.
    for (const char* mark : {"Page 000/003", "Page 001/003", "Page 002/003", "Page 003/003"}) {
        EXPECT_NE(inside.find(mark), std::string::npos) << mark;
    }
    EXPECT_NE(slurp(site / "index.html").find("<a href=\"511-picture.html\">"), std::string::npos);
}

}  // namespace
