// zptool export site: the folders it names, the shelf page and shelf.json,
// links that stay inside the site and lead to files it wrote, the catalogues
// (catalog.xml, catalog.json) and --update.
#include <dirent.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/file_access_as_nobody.h"
#include "support/fixtures.h"
#include "support/tool_run.h"
#include "tools/site/epub_edition.h"
#include "tools/site/site_catalog.h"
#include "tools/site/site_folder_names.h"
#include "tools/support/output_folder.h"

namespace fs = std::filesystem;

namespace {

// A small issue with one article, its title as given.
fixtures::Bytes siteIssue(const std::string& title, const std::string& article) {
    // The article's title goes into the contents list under number 6 and opens the text itself.
    // That 6 is the source of the 006-article.html and item=6 expected further down. The issue's
    // number comes from its title: "Zephyrine 2." gives 2, "Special edition" gives none.
    fixtures::Issue issue;
    issue.title = fixtures::text(title + "\r\n");
    issue.contents = fixtures::crlfLines({fixtures::contentsLine(" " + article, 6)});
    issue.extra = {fixtures::text(article + "\r\nA line of the article.\r\n")};
    return issue.build();
}

// Takes the direct entries only, files and folders alike, without going into subfolders. Comparing
// the whole set with an expected one fails on an extra name as well as on a missing one. A folder
// that does not exist throws, which fails the test.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A value of the query `query` ("a=1&b=2"), empty when it has none.
std::string queryValue(const std::string& query, const std::string& name) {
    // The name must stand at the start of the query or after '&', so a parameter that merely ends
    // in the same letters does not match. The name goes into the pattern unescaped and has to be
    // plain letters. The value is returned as written, with no percent decoding.
    const std::regex value("(^|&)" + name + "=([^&]*)");
    std::smatch found;
    return std::regex_search(query, found, value) ? found[2].str() : "";
}

// `target` as a page in `from` links it: a relative path that stays inside
// `site` and names a file there. Reader addresses carry the issue and module
// relative to the reader's folder, which must resolve the same way.
void expectInside(const fs::path& site, const fs::path& from, const std::string& target) {
    SCOPED_TRACE(target);
    // ASSERT returns from this call at once, which keeps front() below from running on an empty
    // string.
    ASSERT_FALSE(target.empty());
    // Any colon fails the link, which rules out addresses with a scheme such as https: or data:.
    EXPECT_EQ(target.find(':'), std::string::npos);
    EXPECT_NE(target.front(), '/');
    const size_t question = target.find('?');
    // Without a '?' the position is npos and substr takes the whole target. lexically_normal folds
    // ".." by text alone: from site/02, "../reader/index.html?issue=../02/zp2.exe" becomes
    // site/reader/index.html.
    const fs::path resolved = (from / target.substr(0, question)).lexically_normal();
    // A path that climbs out of the site comes out with ".." as its first part, and one that
    // cannot be related to the site comes out empty; both count as outside.
    const fs::path relative = resolved.lexically_relative(site);
    EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << resolved;
    EXPECT_TRUE(fs::is_regular_file(resolved)) << resolved;
    if (question == std::string::npos) return;
    const std::string query = target.substr(question + 1);
    // Each value is checked by the same function, now from the folder of the page that will read
    // it: "../02/zp2.exe" seen from site/reader is site/02/zp2.exe. The recursion ends at a value
    // that has no query of its own.
    for (const char* name : {"issue", "module", "shelf"}) {
        const std::string value = queryValue(query, name);
        if (!value.empty()) expectInside(site, resolved.parent_path(), value);
    }
    // A link with a query has to tell the reader what to open, so at least one of the two must be
    // there. A module alone is not enough.
    EXPECT_FALSE(queryValue(query, "issue").empty() && queryValue(query, "shelf").empty());
}

// Every href and src of every page of the site, and tidy's verdict on each page.
int checkPages(const fs::path& site, const std::string& lang) {
    // The backslash before the last quote is there for the raw string: a bare )" would end the
    // literal early. The regular expression reads \" as a plain quote.
    const std::regex reference(R"((href|src)="([^"]*)\")");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        const fs::path& path = entry.path();
        // The reader's own index.html is not a page that the export makes; in these tests it holds
        // just its file name and would fail every check below. Only a folder named exactly
        // "reader" is passed over, so an issue's folder "reader-2" is still checked.
        if (path.extension() != ".html" || path.parent_path().filename() == "reader") continue;
        SCOPED_TRACE(path.string());
        ++pages;
        const std::string page = fixtures::fileContents(path);
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"" + lang + "\">"));
        for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
             it != std::sregex_iterator(); ++it) {
            std::string target = (*it)[2];
            // Inside an attribute the '&' between query parameters is written as an entity. It has
            // to be turned back before the query is split, or "module" would be looked for after
            // "amp;".
            target = std::regex_replace(target, std::regex("&amp;"), "&");
            expectInside(site, path.parent_path(), target);
        }
        // The shelf page lies at the top of the site; every page below it must offer the way back.
        if (path.parent_path() != site) {
            EXPECT_NE(page.find("<a href=\"../index.html\">Shelf</a>"), std::string::npos);
        }
        // tidy exits with 0 only when it has neither errors nor warnings, so a single warning
        // fails the page. The 2>&1 brings its messages into the test's output. A machine without
        // tidy fails here too, as the shell then returns a nonzero status.
        const std::string tidy = "tidy -q -e --show-warnings yes '" + path.string() + "' 2>&1";
        EXPECT_EQ(std::system(tidy.c_str()), 0) << tidy;
    }
    // The callers compare this count with the number of pages they expect, so a page that was
    // never written shows up even though every page found is in order.
    return pages;
}

// A stand-in for a built web/dist: the files the site needs, and a demo that
// it leaves out.
fs::path fakeReader(const fs::path& folder) {
    // Creating the inner folder creates the outer one along the way.
    fs::create_directories(folder / "demo");
    // Each file holds its own name as its text, which is enough for tests that look at which files
    // are copied and never run them.
    for (const char* name : {"index.html", "reader.js", "reader.css", "zp_web.js", "zp_web.wasm"}) {
        fixtures::writeText(folder / name, name);
    }
    fixtures::writeText(folder / "demo" / "zp01.exe", "demo");
    return folder;
}

}  // namespace

TEST(SiteFolderNames, NumberStemAndSuffix) {
    struct Case {
        // The two lists run in parallel: names[i] is the folder for issues[i]. The order matters,
        // since an earlier issue keeps the plain name and a later one gets the suffix.
        std::vector<SiteFolderSource> issues;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {{{7, "zp07.exe"}, {123, "x.exe"}, {0, "zp00.exe"}}, {"07", "123", "00"}},
        // A clash takes the next free suffix, also past a name a file stem took.
        {{{7, "a.exe"}, {std::nullopt, "07-2.exe"}, {7, "b.exe"}, {7, "c.exe"}},
         {"07", "07-2", "07-3", "07-4"}},
        // The stem cut down to a-z, 0-9 and '-'; nothing left is "issue".
        {{{std::nullopt, "Zp Special_Ed!.EXE"}, {std::nullopt, "!!!.exe"}, {std::nullopt, "~.exe"}},
         {"zpspecialed", "issue", "issue-2"}},
        // The site's own folders are never an issue's.
        {{{std::nullopt, "reader.exe"}, {std::nullopt, "PageFind.exe"}},
         {"reader-2", "pagefind-2"}},
        {{{999999999999999999, "big.exe"}}, {"999999999999999999"}},
    };
    for (const Case& c : cases) {
        // In the second case the first 7 becomes "07" and the file stem takes "07-2". The next 7
        // finds both taken and gets "07-3", the last "07-4". A number comes before the stem and is
        // padded to two digits, so {123, "x.exe"} is "123".
        EXPECT_EQ(siteFolderNames(c.issues), c.names);
    }
}

// A name in an archive may run to thousands of bytes, past any filesystem's
// limit for one name: the site's names from it are cut, and a hash of the
// whole keeps two that begin alike apart.
TEST(SiteFolderNames, LongNamesAreCutAndKeptApart) {
    // The two names differ in one character behind 4,000 equal ones, far past the cut. Cutting
    // alone would make them the same name.
    const std::string longA = "zp" + std::string(4000, 'a') + "1.exe";
    const std::string longB = "zp" + std::string(4000, 'a') + "2.exe";
    const std::vector<std::string> folders = siteFolderNames(
        std::vector<SiteFolderSource>{{std::nullopt, longA}, {std::nullopt, longB}});
    ASSERT_EQ(folders.size(), 2U);
    EXPECT_NE(folders[0], folders[1]);
    for (const std::string& folder : folders) {
        // A cut name fills the bound exactly, the part that tells the two apart included.
        EXPECT_EQ(folder.size(), kMaxSiteNameBytes) << folder;
        EXPECT_TRUE(folder.starts_with("zpaaaa")) << folder;
    }
    const std::string fileA = siteFileName(longA);
    EXPECT_NE(fileA, siteFileName(longB));
    EXPECT_EQ(fileA.size(), kMaxSiteNameBytes);
    // The cut is made in the stem: the start stays readable and the extension survives, so the
    // file keeps its type.
    EXPECT_TRUE(fileA.starts_with("zpaaaa") && fileA.ends_with(".exe")) << fileA;
    // Names within the bound keep to the rule they always had.
    const std::string fits = std::string(kMaxSiteNameBytes - 4, 'b') + ".exe";
    // This name is exactly as long as the bound, (bound - 4) letters and 4 for ".exe", and must
    // come through untouched. It pins the edge between kept and cut.
    EXPECT_EQ(siteFileName(fits), fits);
    // The space, the escape byte and the '!' each become '_', and a leading dot gets a '_' put in
    // front. Unlike a folder name, a file name keeps its capitals.
    EXPECT_EQ(siteFileName(".Zp \x1b!.EXE"), "_.Zp___.EXE");
    // A name without an extension is cut to the same bound.
    EXPECT_EQ(siteFileName(std::string(100, 'c')).size(), kMaxSiteNameBytes);
}

TEST(ExportSite, ShelfOrderFoldersReaderFilesAndLinks) {
    fixtures::TempDir dir;
    const fs::path library = dir / "library";
    fs::create_directories(library);
    fs::create_directories(dir / "other");
    // By file name zp10.exe would come before zp2.exe; the shelf has to order them by number, 2
    // before 10.
    fixtures::write(library / "zp10.exe", siteIssue("Zephyrine 10.", "Tenth"));
    fixtures::write(library / "zp2.exe", siteIssue("Zephyrine 2.", "Second"));
    // The title gives number 2 a second time, so this issue's folder has to be "02-2".
    fixtures::write(library / "zp2b.exe", siteIssue("Zephyrine 2. again", "Again"));
    // The only module that lies in the folder itself. zp2b.exe and zp10.exe have none of their own
    // name and take this one too, which is why 02-2/zp2.xm and 10/zp2.xm are expected below.
    fixtures::writeText(library / "zp2.xm", "module of two");
    // This file is skipped with a warning and does not stop the run; it is the 1 in the message
    // checked below.
    fixtures::writeText(library / "zpnote.exe", "not an issue");
    // An archive in the folder: its issue and the module beside it inside.
    fixtures::writeArchive(library / "run.zip", fixtures::ArchiveKind::Zip,
                           {{"old/zp05.exe", siteIssue("Zephyrine 5.", "Fifth"), {}},
                            {"old/zp05.xm", fixtures::text("module of five"), {}}});
    // The stem comes down to "reader", which is the name of the site's own folder, so the issue
    // goes to "reader-2". The file itself becomes "Reader_.EXE". No module lies beside it, hence
    // the null in shelf.json.
    const fs::path special =
        fixtures::write(dir / "other" / "Reader!.EXE", siteIssue("Special edition", "Special"));
    const fs::path site = dir / "site";
    const ToolRun run =
        zptool({"export", "site", library.string(), special.string(), "-o", site.string(),
                "--reader", fakeReader(dir / "dist").string(), "--lang", "hu"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "zptool: warning: 1 file is not an issue\n");

    EXPECT_EQ(entriesOf(site),
              (std::set<std::string>{"02", "02-2", "05", "10", "reader-2", "reader", "index.html",
                                     "shelf.json", "catalog.xml", "catalog.json"}));
    // The demo folder of the reader must not be among these.
    EXPECT_EQ(entriesOf(site / "reader"),
              (std::set<std::string>{"index.html", "reader.js", "reader.css", "zp_web.js",
                                     "zp_web.wasm"}));
    EXPECT_EQ(entriesOf(site / "02"),
              (std::set<std::string>{"index.html", "006-article.html", "font.ttf", "title.png",
                                     "thumbnail.png", "zp2.exe", "zp2.xm", "zp2.epub"}));
    EXPECT_EQ(fixtures::fileBytes(site / "02" / "zp2.exe"),
              fixtures::fileBytes(library / "zp2.exe"));
    EXPECT_TRUE(fs::is_regular_file(site / "reader-2" / "Reader_.EXE"));
    EXPECT_EQ(fixtures::fileContents(site / "05" / "zp05.xm"), "module of five");

    // shelf.json in the shelf's order, paths from the site's top.
    const nlohmann::json shelf = nlohmann::json::parse(fixtures::fileContents(site / "shelf.json"));
    // Each row is number, title, issue file and module file. Number and module are JSON values
    // because either may be null. The issue without a number stands last, after 10.
    const std::vector<std::tuple<nlohmann::json, std::string, std::string, nlohmann::json>>
        expected = {{2, "Zephyrine 2.", "02/zp2.exe", "02/zp2.xm"},
                    {2, "Zephyrine 2. again", "02-2/zp2b.exe", "02-2/zp2.xm"},
                    {5, "Zephyrine 5.", "05/zp05.exe", "05/zp05.xm"},
                    {10, "Zephyrine 10.", "10/zp10.exe", "10/zp2.xm"},
                    {nullptr, "Special edition", "reader-2/Reader_.EXE", nullptr}};
    // An ASSERT, because the loop below indexes up to the expected size.
    ASSERT_EQ(shelf["issues"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& issue = shelf["issues"][i];
        const auto& [number, title, file, module] = expected[i];
        EXPECT_EQ(issue["number"], number);
        EXPECT_EQ(issue["title"], title);
        EXPECT_EQ(issue["issue"], file);
        EXPECT_EQ(issue["module"], module);
        // The part before the first slash, so "02-2/zp2b.exe" gives "02-2", from which the other
        // paths of the row are built.
        const std::string folder = file.substr(0, file.find('/'));
        EXPECT_EQ(issue["edition"], folder + "/index.html");
        EXPECT_EQ(issue["thumbnail"], folder + "/thumbnail.png");
        EXPECT_EQ(issue["key"].get<std::string>().size(), 16U);
    }
    // Both issues carry the number 2, so the key cannot come from the number alone.
    EXPECT_NE(shelf["issues"][0]["key"], shelf["issues"][1]["key"]);

    // The shelf page lists the editions in the same order.
    const std::string page = fixtures::fileContents(site / "index.html");
    // Each search starts where the last link was found, so the links must appear in this order and
    // not merely somewhere on the page. Once one is missing, the position is npos and the later
    // ones fail as well.
    size_t at = 0;
    for (const char* edition : {"02/index.html", "02-2/index.html", "05/index.html",
                                "10/index.html", "reader-2/index.html"}) {
        const size_t found = page.find(std::string("<a href=\"") + edition + "\">", at);
        EXPECT_NE(found, std::string::npos) << edition;
        at = found;
    }
    // The shelf's path is written as seen from the reader's folder, one level below the top, hence
    // the "../".
    EXPECT_NE(page.find("href=\"reader/index.html?shelf=../shelf.json\""), std::string::npos);
    EXPECT_NE(page.find("pagefind/pagefind-ui.js"), std::string::npos);

    // An article page is what search indexes, and links to its place in the reader.
    const std::string article = fixtures::fileContents(site / "10" / "006-article.html");
    EXPECT_NE(
        article.find("<main data-pagefind-body>\n<h1 data-pagefind-meta=\"title\">Tenth</h1>"),
        std::string::npos);
    EXPECT_NE(article.find("<span data-pagefind-meta=\"issue\">Zephyrine 10.</span>"),
              std::string::npos);
    // Issue and module are given from the reader's folder, not from the article's, though both lie
    // one level deep. The '&' is escaped as the attribute requires.
    EXPECT_NE(article.find("href=\"../reader/index.html?issue=../10/zp10.exe&amp;module=../10/"
                           "zp2.xm&amp;item=6&amp;page=0\""),
              std::string::npos);
    // One shelf page, and for each of the five editions its index and its one article.
    EXPECT_EQ(checkPages(site, "hu"), 1 + 5 * 2);
}

// Without the reader, each folder holds what export html writes and the
// thumbnail; the files other than the pages are the same bytes.
TEST(ExportSite, EditionsAreExportHtmlsWithoutTheReader) {
    fixtures::TempDir dir;
    const ToolRun run =
        zptool({"export", "site", ZP_DEMO_ISSUE, "-o", (dir / "site").string(), "--lang", "en"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The plain HTML export of the same issue is the measure for the edition folder.
    ASSERT_EQ(zptool({"export", "html", ZP_DEMO_ISSUE, "-o", (dir / "html").string()}).code, 0);
    // shelf.json is missing here on purpose: it is written for the reader, and there is none in
    // this run.
    EXPECT_EQ(entriesOf(dir / "site"),
              (std::set<std::string>{"01", "index.html", "catalog.xml", "catalog.json"}));
    // The expected set is built from what export html really wrote, so a file added to that export
    // needs no change here.
    std::set<std::string> expected = entriesOf(dir / "html");
    expected.insert({"thumbnail.png", "zp01.epub"});
    EXPECT_EQ(entriesOf(dir / "site" / "01"), expected);
    for (const std::string& name : entriesOf(dir / "html")) {
        // The pages are left out of the comparison because those of a site also link back to the
        // shelf.
        if (name.ends_with(".html")) continue;
        EXPECT_EQ(fixtures::fileBytes(dir / "site" / "01" / name),
                  fixtures::fileBytes(dir / "html" / name))
            << name;
    }
    const std::string page = fixtures::fileContents(dir / "site" / "index.html");
    // With no reader in the site, a link into its folder would lead nowhere.
    EXPECT_EQ(page.find("reader/"), std::string::npos);
    EXPECT_EQ(fixtures::fileContents(dir / "site" / "01" / "009-article.html").find("reader/"),
              std::string::npos);
    // The shelf page and the six pages of the demo issue's edition.
    EXPECT_EQ(checkPages(dir / "site", "en"), 1 + 6);
}

TEST(ExportSite, RefusalsLeaveTheTargetAsItWas) {
    fixtures::TempDir dir;
    fixtures::writeText(dir / "zpnote.exe", "not an issue");
    const fs::path site = dir / "site";
    struct Case {
        // These follow "export site" on the command line. The last case gives no -o, which is a
        // mistake in usage and ends with code 2 instead of 1.
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{(dir / "zpnote.exe").string(), "-o", site.string()},
         1,
         "zptool: no issue among the files given\n"},
        {{ZP_DEMO_ISSUE, "-o", site.string(), "--reader", (dir / "nothing").string()},
         1,
         "zptool: " + (dir / "nothing").string() + ": not a built web/dist (no index.html)\n"},
        {{ZP_DEMO_ISSUE}, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", "site"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = zptool(args);
        EXPECT_EQ(run.code, c.code) << run.err;
        // For a usage mistake only the exit code is held fixed, not the wording of the message.
        if (c.code == 1) {
            EXPECT_EQ(run.err, c.err);
        }
        // The cases share one target path, so each also relies on the one before having left
        // nothing there.
        EXPECT_FALSE(fs::exists(site)) << run.err;
    }
    // A folder that holds anything is replaced only with --force.
    fs::create_directories(site);
    fixtures::writeText(site / "keep.txt", "mine");
    const ToolRun refused = zptool({"export", "site", ZP_DEMO_ISSUE, "-o", site.string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(fs::exists(site / "keep.txt"));
    const ToolRun forced =
        zptool({"export", "site", ZP_DEMO_ISSUE, "-o", site.string(), "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    // --force replaces the folder as a whole and does not merge into it, so a file that is not the
    // site's own goes too.
    EXPECT_FALSE(fs::exists(site / "keep.txt"));
    EXPECT_TRUE(fs::is_regular_file(site / "01" / "index.html"));
}

// Members named with 4,000 bytes and titles without a number: each issue's
// folder and files are named within the bound, apart, and the site is whole.
TEST(ExportSite, MembersWithVeryLongNames) {
    fixtures::TempDir dir;
    // The members are this stem with "1.exe", "2.exe" and "1.xm" added, so they differ only behind
    // the 4,000 equal letters. As the titles give no number, the folders have to be named from
    // these stems.
    const std::string stem = "zp" + std::string(4000, 'x');
    const fs::path zip =
        fixtures::writeArchive(dir / "long.zip", fixtures::ArchiveKind::Zip,
                               {{stem + "1.exe", siteIssue("Special one", "One"), {}},
                                {stem + "2.exe", siteIssue("Special two", "Two"), {}},
                                {stem + "1.xm", fixtures::text("module"), {}}});
    const fs::path site = dir / "site";
    const ToolRun run = zptool({"export", "site", zip.string(), "-o", site.string(), "--reader",
                                fakeReader(dir / "dist").string(), "--lang", "en"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json shelf = nlohmann::json::parse(fixtures::fileContents(site / "shelf.json"));
    ASSERT_EQ(shelf["issues"].size(), 2U);
    std::set<std::string> folders;
    for (const nlohmann::json& issue : shelf["issues"]) {
        // The archive has one module, and both issues take it. A null module would make the get
        // below throw, so this also checks that each issue has one.
        for (const char* key : {"issue", "module"}) {
            const fs::path file = issue[key].get<std::string>();
            EXPECT_LE(file.filename().string().size(), kMaxSiteNameBytes) << file;
            EXPECT_TRUE(fs::is_regular_file(site / file)) << file;
        }
        // The first part of the path is the issue's folder. A set holds equal names once, so its
        // size of 2 below shows that the folders differ.
        folders.insert(fs::path(issue["issue"].get<std::string>()).begin()->string());
    }
    EXPECT_EQ(folders.size(), 2U);
    EXPECT_EQ(checkPages(site, "en"), 1 + 2 * 2);
}

// A --reader folder that cannot be looked into says why, on one line, before
// anything is written: a path past the system's limit, a folder without
// search permission.
TEST(ExportSite, AReaderFolderThatCannotBeSearchedIsOneLine) {
    fixtures::TempDir dir;
    const std::string issue = fixtures::write(dir / "zp01.exe", siteIssue("Zephyrine 1.", "A"));
    const fs::path site = dir / "site";
    // 5,000 bytes in a single name are over the limit for one name and for a whole path on Linux,
    // so the system refuses the lookup itself. That is a different answer from "does not exist".
    const std::string tooLong = (dir / std::string(5000, 'd')).string();
    const ToolRun longRun =
        zptool({"export", "site", issue, "-o", site.string(), "--reader", tooLong});
    EXPECT_EQ(longRun.err, "zptool: " + tooLong + ": File name too long\n");
    EXPECT_EQ(longRun.code, 1);
    EXPECT_FALSE(fs::exists(site));

    const fs::path locked = fakeReader(dir / "locked");
    // The temporary folder has to be open to others, or the refusal would come from it and not
    // from the folder under test.
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    // This replaces the mode set before. Others may read the folder's list of names but not search
    // it, so looking up index.html inside fails with a permission error.
    fs::permissions(locked, fs::perms::owner_all | fs::perms::others_read);
    const FileAccessAsNobody asNobody;
    // A trial of whether the mode binds this process at all: opening demo needs search permission
    // on the folder above it. If it opens, zptool would get in as well and the expected message
    // could not come, so the test is skipped.
    if (DIR* opened = opendir((locked / "demo").c_str())) {
        closedir(opened);
        GTEST_SKIP() << "this process searches folders of any mode and cannot give that up";
    }
    const ToolRun lockedRun =
        zptool({"export", "site", issue, "-o", site.string(), "--reader", locked.string()});
    EXPECT_EQ(lockedRun.err, "zptool: " + locked.string() + ": Permission denied\n");
    EXPECT_EQ(lockedRun.code, 1);
    EXPECT_FALSE(fs::exists(site));
}

namespace {

// Every file under `folder` by its path there, with its bytes.
std::map<std::string, std::vector<uint8_t>> siteFiles(const fs::path& folder) {
    // Two sites are equal when these maps are: same paths, same bytes. Empty folders do not show
    // up, and a symbolic link to a file counts as that file, since is_regular_file follows links.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] =
                fixtures::fileBytes(entry.path());
        }
    }
    return files;
}

ino_t inodeOf(const fs::path& path) {
    // An edition that is kept is hard linked, so its files have the same inode before and after an
    // update, while a file written anew has another. This follows symbolic links and gives 0 when
    // the file cannot be looked up.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// sha256sum's word on a file, apart from the digest code zptool uses.
std::string sha256sum(const fs::path& path) {
    fixtures::TempDir dir;
    // The result goes through a file because std::system hands back only the exit status. The path
    // stands in single quotes for the shell.
    const std::string command =
        "sha256sum '" + path.string() + "' > '" + (dir / "sum").string() + "'";
    if (std::system(command.c_str()) != 0) return "sha256sum failed";
    // The output is 64 hex digits followed by the file's name; only the digits are wanted. The
    // failure text above can never equal a digest.
    return fixtures::fileContents(dir / "sum").substr(0, 64);
}

// The text of the first element named `name` (in the feed's or Dublin Core's
// namespace) under `node`.
std::string childText(xmlNode* node, const char* name) {
    // Only direct children are looked at, so asking the feed for its title does not find the title
    // of an entry. libxml2 keeps the prefix apart from the name, so a prefixed element matches by
    // its local name.
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST name)) {
            // libxml2 returns a copy that the caller owns, so the text is copied into a string
            // before it is freed.
            xmlChar* text = xmlNodeGetContent(child);
            std::string out = reinterpret_cast<const char*>(text);
            xmlFree(text);
            return out;
        }
    }
    // Tells an element that is missing from one that is there but empty.
    return "<none>";
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    // xmlGetProp gives null for an attribute that is not there, and a string must not be built
    // from null.
    if (!value) return "<none>";
    std::string out = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return out;
}

// Each <link> under `node`: its rel and its href, with its type checked.
std::map<std::string, std::string> linksOf(xmlNode* node) {
    std::map<std::string, std::string> links;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "link")) {
            // Stored as "href type" with one space between, so a single comparison covers both.
            // The feed test cuts the href off again at that space. The key is the rel, so of two
            // links with the same rel the later one stays.
            links[attribute(child, "rel")] =
                attribute(child, "href") + " " + attribute(child, "type");
        }
    }
    return links;
}

std::vector<xmlNode*> elementsNamed(xmlNode* node, const char* name) {
    // Elements come in document order, which the feed test uses to match entries with issues. The
    // pointers belong to the document and are valid only until xmlFreeDoc.
    std::vector<xmlNode*> found;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST name)) {
            found.push_back(child);
        }
    }
    return found;
}

// A run of three issues, one with a module and one without a number, and a
// site of them.
struct CatalogRun {
    // Must stay the first member: library and site are built from it, and members are initialised
    // in the order they are declared.
    fixtures::TempDir dir;
    fs::path library = dir / "library";
    fs::path site = dir / "site";

    CatalogRun() {
        // The site's folder is not created here, so a first export finds its target free.
        fs::create_directories(library);
        fixtures::write(library / "zp10.exe", siteIssue("Zephyrine 10.", "Tenth"));
        fixtures::write(library / "zp2.exe", siteIssue("Zephyrine 2.", "Second"));
        fixtures::writeText(library / "zp2.xm", "module of two");
        fixtures::write(library / "zpx.exe", siteIssue("Special edition", "Special"));
    }

    // The target is a parameter so that one library can be exported to several folders, one
    // updated and one written in full, and the two compared.
    ToolRun exportSite(const fs::path& to, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"export", "site", library.string(), "-o", to.string()};
        args.insert(args.end(), more.begin(), more.end());
        return zptool(args);
    }
};

constexpr char kOpdsType[] = "application/atom+xml;profile=opds-catalog;kind=acquisition";

}  // namespace

// catalog.xml read back as XML: the feed, one entry per issue in shelf order,
// each link resolving inside the site; catalog.json's digests as sha256sum
// gives them, its line counts as cat prints them; and each EPUB the bytes
// export epub writes for the same issue.
TEST(SiteCatalog, FeedAndCatalogueDescribeTheRun) {
    const CatalogRun run;
    const ToolRun exported = run.exportSite(run.site, {"--lang", "en"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const fs::path& site = run.site;

    const nlohmann::json catalog =
        nlohmann::json::parse(fixtures::fileContents(site / "catalog.json"));
    EXPECT_EQ(catalog["version"], 1);
    EXPECT_EQ(catalog["dependsOn"]["lang"], "en");
    EXPECT_EQ(catalog["dependsOn"]["reader"], false);
    // Each row is file, number, title and the title of its one article, in shelf order: 2, 10,
    // then the issue without a number.
    const std::vector<std::tuple<std::string, nlohmann::json, std::string, std::string>> expected =
        {{"zp2.exe", 2, "Zephyrine 2.", "Second"},
         {"zp10.exe", 10, "Zephyrine 10.", "Tenth"},
         {"zpx.exe", nullptr, "Special edition", "Special"}};
    ASSERT_EQ(catalog["issues"].size(), expected.size());
    std::vector<std::string> digests;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [file, number, title, article] = expected[i];
        const nlohmann::json& issue = catalog["issues"][i];
        SCOPED_TRACE(file);
        EXPECT_EQ(issue["file"], file);
        EXPECT_EQ(issue["number"], number);
        EXPECT_EQ(issue["title"], title);
        // The digest is that of the input file in the library, checked with an outside program.
        EXPECT_EQ(issue["sha256"], sha256sum(run.library / file));
        EXPECT_EQ(issue["size"], fs::file_size(run.library / file));
        // Each issue takes the module of the folder, zp2.xm.
        EXPECT_EQ(issue["module"]["file"], "zp2.xm");
        EXPECT_EQ(issue["module"]["sha256"], sha256sum(run.library / "zp2.xm"));
        // "module of two" is 13 bytes long.
        EXPECT_EQ(issue["module"]["size"], 13);
        EXPECT_TRUE(issue["codePage"].is_string());
        EXPECT_TRUE(issue["codePageScore"].is_number());
        ASSERT_EQ(issue["items"].size(), 1U);
        const nlohmann::json& item = issue["items"][0];
        EXPECT_EQ(item["number"], 6);
        EXPECT_EQ(item["title"], article);
        EXPECT_EQ(item["kind"], "article");
        const ToolRun cat = zptool({"cat", (run.library / file).string(), "6"});
        // Counts line ends, so the catalogue's number has to agree with what cat really prints for
        // item 6.
        EXPECT_EQ(item["lines"], std::count(cat.out.begin(), cat.out.end(), '\n'));
        // The EPUB is export epub's, named after the issue file.
        const std::string epub = issue["epub"];
        EXPECT_EQ(epub, issue["folder"].get<std::string>() + "/" + fs::path(file).stem().string() +
                            ".epub");
        ASSERT_EQ(zptool({"export", "epub", (run.library / file).string(), "-o",
                          (run.dir / "alone.epub").string(), "--lang", "en"})
                      .code,
                  0);
        // The bytes have to be equal, so nothing about being in a site may find its way into the
        // EPUB. Both runs are given the same language for that reason.
        EXPECT_EQ(fixtures::fileBytes(site / epub), fixtures::fileBytes(run.dir / "alone.epub"));
        // Gathered here in shelf order for the feed's id, which is worked out below.
        digests.push_back(issue["sha256"]);
    }

    const std::string feedText = fixtures::fileContents(site / "catalog.xml");
    // NONET keeps the parser from fetching anything over the network.
    xmlDoc* document = xmlReadMemory(feedText.data(), static_cast<int>(feedText.size()),
                                     "catalog.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(document, nullptr) << feedText;
    xmlNode* feed = xmlDocGetRootElement(document);
    EXPECT_STREQ(reinterpret_cast<const char*>(feed->name), "feed");
    EXPECT_STREQ(reinterpret_cast<const char*>(feed->ns->href), "http://www.w3.org/2005/Atom");
    // The feed's id is made from the digests in sorted order, each followed by a line end. It
    // therefore depends on which issues are in the run and not on how the shelf orders them.
    std::sort(digests.begin(), digests.end());
    EXPECT_EQ(childText(feed, "id"),
              uuidV5UrlUrn(digests[0] + "\n" + digests[1] + "\n" + digests[2] + "\n"));
    EXPECT_EQ(childText(feed, "title"), "Zephyrine shelf");
    EXPECT_EQ(childText(elementsNamed(feed, "author").at(0), "name"), "Zephyrine shelf");
    // A fixed time and not the time of the run, so that the same input gives the same bytes. The
    // update test below moves it with SOURCE_DATE_EPOCH.
    EXPECT_EQ(childText(feed, "updated"), "2000-01-01T00:00:00Z");
    const std::map<std::string, std::string> feedLinks = linksOf(feed);
    EXPECT_EQ(feedLinks.at("self"), std::string("catalog.xml ") + kOpdsType);
    EXPECT_EQ(feedLinks.at("start"), std::string("catalog.xml ") + kOpdsType);
    const std::vector<xmlNode*> entries = elementsNamed(feed, "entry");
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& issue = catalog["issues"][i];
        const std::string folder = issue["folder"];
        SCOPED_TRACE(folder);
        EXPECT_EQ(childText(entries[i], "title"), issue["title"]);
        EXPECT_EQ(childText(entries[i], "id"), issue["id"]);
        // An entry's id depends on the issue file's content alone; renaming the file would leave
        // it as it is.
        EXPECT_EQ(childText(entries[i], "id"), uuidV5UrlUrn(issue["sha256"].get<std::string>()));
        EXPECT_EQ(childText(entries[i], "updated"), "2000-01-01T00:00:00Z");
        EXPECT_EQ(childText(entries[i], "summary"), std::get<3>(expected[i]));
        const std::vector<xmlNode*> categories = elementsNamed(entries[i], "category");
        // An issue without a number has no category at all. For number 2 the term is the folder's
        // name "02" and the label "Number 02".
        if (issue["number"].is_null()) {
            EXPECT_TRUE(categories.empty());
        } else {
            ASSERT_EQ(categories.size(), 1U);
            EXPECT_EQ(attribute(categories[0], "term"), folder);
            EXPECT_EQ(attribute(categories[0], "label"), "Number " + folder);
        }
        const std::map<std::string, std::string> links = linksOf(entries[i]);
        // The whole map is compared, so a link with a further rel fails here as well as a missing
        // one.
        EXPECT_EQ(links,
                  (std::map<std::string, std::string>{
                      {"http://opds-spec.org/acquisition",
                       issue["epub"].get<std::string>() + " application/epub+zip"},
                      {"http://opds-spec.org/image", folder + "/title.png image/png"},
                      {"http://opds-spec.org/image/thumbnail", folder + "/thumbnail.png image/png"},
                      {"alternate", folder + "/index.html text/html"}}));
        for (const auto& [rel, link] : links)
            expectInside(site, site, link.substr(0, link.find(' ')));
    }
    // Comes after the last use of feed and entries, whose nodes are freed along with the document.
    xmlFreeDoc(document);

    // The shelf page leads an app to the catalogue; the editions to their EPUBs.
    EXPECT_NE(fixtures::fileContents(site / "index.html")
                  .find(std::string("<link rel=\"alternate\" type=\"") + kOpdsType +
                        "\" href=\"catalog.xml\""),
              std::string::npos);
    EXPECT_NE(fixtures::fileContents(site / "02" / "index.html").find("href=\"zp2.epub\""),
              std::string::npos);
    EXPECT_EQ(checkPages(site, "en"), 1 + 3 * 2);
}

// --update against a full export of the same run: the same files, the
// unchanged editions the old files themselves (hard links), the changed one
// written anew, the removed one gone, and the search index left out with a
// word on running Pagefind again. What an edition is made with (--lang, the
// time, the reader) makes every edition new.
TEST(SiteCatalog, UpdateKeepsUnchangedEditionsAndWritesTheRest) {
    CatalogRun run;
    ASSERT_EQ(run.exportSite(run.site).code, 0);
    // Stands in for the index that Pagefind would have left in the site after the first export.
    fs::create_directories(run.site / "pagefind");
    fixtures::writeText(run.site / "pagefind" / "pagefind.js", "index");
    // Taken before the update, to be compared with the files that have the same paths afterwards.
    const ino_t tenBefore = inodeOf(run.site / "10" / "zp10.epub");
    const ino_t tenPage = inodeOf(run.site / "10" / "006-article.html");
    // The run now has one of each kind: zp2 changed under the same name, zpx removed, zp3 new and
    // zp10 untouched.
    fixtures::write(run.library / "zp2.exe", siteIssue("Zephyrine 2.", "Second, again"));
    fs::remove(run.library / "zpx.exe");
    fixtures::write(run.library / "zp3.exe", siteIssue("Zephyrine 3.", "Third"));

    // Until the new site is whole, the old one stands as it was.
    const auto oldFiles = siteFiles(run.site);
    bool checked = false;
    // The hook refers to local variables of this test, so it must be cleared before they go. It is
    // also cleared so that the exports further down run without it.
    OutputFolder::testHooks().atStep = [&](std::string_view step) {
        // Other steps are passed over. At this one the new site is ready but has not yet taken the
        // old one's place.
        if (step != "committing") return;
        EXPECT_EQ(siteFiles(run.site), oldFiles);
        checked = true;
    };
    const ToolRun update = run.exportSite(run.site, {"--update"});
    OutputFolder::testHooks() = {};
    ASSERT_EQ(update.code, 0) << update.err;
    // Without this the test would pass even if the hook had never been called and nothing had been
    // compared.
    EXPECT_TRUE(checked);
    EXPECT_EQ(update.err, "zptool: warning: " + (run.site / "pagefind").string() +
                              ", the search index, was left out as it no longer matches the "
                              "site: run 'npx pagefind@1.6.0 --site " +
                              run.site.string() + "' again\n");
    EXPECT_EQ(inodeOf(run.site / "10" / "zp10.epub"), tenBefore);
    EXPECT_EQ(inodeOf(run.site / "10" / "006-article.html"), tenPage);
    EXPECT_NE(fixtures::fileContents(run.site / "02" / "006-article.html").find("Second, again"),
              std::string::npos);
    ASSERT_EQ(run.exportSite(run.dir / "full").code, 0);
    // The full export has neither a pagefind folder nor zpx's edition, so equality also shows that
    // both are gone from the updated site.
    EXPECT_EQ(siteFiles(run.site), siteFiles(run.dir / "full"));
    EXPECT_FALSE(fs::exists(run.site / "zpx"));

    // Nothing changed: every edition kept.
    const auto inodeOfTwo = inodeOf(run.site / "02" / "index.html");
    ASSERT_EQ(run.exportSite(run.site, {"--update"}).code, 0);
    // Edition 02 was written anew by the update before; once written, it has to be kept like any
    // other.
    EXPECT_EQ(inodeOf(run.site / "02" / "index.html"), inodeOfTwo);

    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The value for SOURCE_DATE_EPOCH, or null to leave the variable unset.
        const char* epoch;
    };
    const std::vector<Case> cases = {
        {"another language", {"--lang", "hu"}, nullptr},
        {"another time", {}, "1700000000"},
        {"the reader", {"--reader", fakeReader(run.dir / "dist").string()}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ino_t before = inodeOf(run.site / "10" / "index.html");
        // Set for both the update and the full export, since they are compared. It is unset before
        // the ASSERTs, so that a failure there cannot carry it into other tests.
        if (c.epoch) ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        std::vector<std::string> args = c.args;
        args.push_back("--update");
        const ToolRun changed = run.exportSite(run.site, args);
        const ToolRun full = run.exportSite(run.dir / "again", c.args);
        ::unsetenv("SOURCE_DATE_EPOCH");
        ASSERT_EQ(changed.code, 0) << changed.err;
        ASSERT_EQ(full.code, 0) << full.err;
        // The issue file is the same in every case; only what the edition is made with has
        // changed, and that alone must make it new.
        EXPECT_NE(inodeOf(run.site / "10" / "index.html"), before);
        EXPECT_EQ(siteFiles(run.site), siteFiles(run.dir / "again"));
        // The next case exports to this path again, and a folder that holds anything would be
        // refused without --force.
        fs::remove_all(run.dir / "again");
        // Brings the site back to the default language and time, without the reader, so that each
        // case differs from its starting point in one thing only.
        ASSERT_EQ(run.exportSite(run.site, {"--update"}).code, 0);
    }
}

// catalog.json is read as untrusted input: one that cannot be used is named
// in a warning and the whole site is written, as a full export writes it. A
// folder that holds no catalogue at all is no site to update.
TEST(SiteCatalog, ABadCatalogueMeansAFullExport) {
    CatalogRun run;
    ASSERT_EQ(run.exportSite(run.dir / "full").code, 0);
    const std::string good = fixtures::fileContents(run.dir / "full" / "catalog.json");
    // Changes only the first place where the text occurs, which is why the reasons below name
    // issues[0], the issue in folder "02". If the text is not there, the result is not JSON and
    // the reason given no longer matches, so a change in the catalogue's layout shows up.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? "not found: " + from : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string catalog;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"{", "not JSON"},
        {"[1]", "not an object"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested too deep"},
        {replaced("\"version\": 1", "\"version\": 2"), "version: not 1"},
        {replaced("\"folder\": \"02\"", "\"folder\": \"../02\""),
         "issues[0].folder: not a folder of the site"},
        {replaced("\"epub\": \"02/zp2.epub\"", "\"epub\": \"02/../../x.epub\""),
         "issues[0].epub: not an EPUB in the edition's folder"},
        {replaced("\"size\": ", "\"size\": -"), "issues[0].size: not a whole number from 0"},
        {replaced("\"sha256\": \"", "\"sha256\": \"X"),
         "issues[0].sha256: not 64 lower-case hex digits"},
        {replaced("\"kind\": \"article\"", "\"kind\": \"music\""),
         "issues[0].items[0].kind: neither article nor picture"},
        {replaced("\"dependsOn\"", "\"depends\""), "dependsOn: missing"},
        {"{\"version\": 1, \"title\": \"\", \"dependsOn\": {\"zptool\": \"\", \"reader\": false, "
         "\"lang\": \"\", \"modified\": \"\"}, \"issues\": [7]}",
         "issues[0]: not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case starts from a fresh site in which only catalog.json is then spoilt, so nothing
        // left by the case before can affect it.
        fs::remove_all(run.site);
        ASSERT_EQ(run.exportSite(run.site).code, 0);
        const ino_t before = inodeOf(run.site / "10" / "index.html");
        fixtures::writeText(run.site / "catalog.json", c.catalog);
        const ToolRun update = run.exportSite(run.site, {"--update"});
        // A catalogue that cannot be used is no error for the run: the code is 0 and the reason
        // stands in a warning.
        ASSERT_EQ(update.code, 0) << update.err;
        EXPECT_EQ(update.err, "zptool: warning: " + (run.site / "catalog.json").string() + ": " +
                                  c.reason + "; every edition is written anew\n");
        // Issue 10 did not change, so with a usable catalogue its page would have been kept. A new
        // inode shows that the whole site was written.
        EXPECT_NE(inodeOf(run.site / "10" / "index.html"), before);
        EXPECT_EQ(siteFiles(run.site), siteFiles(run.dir / "full"));
    }
    // An edition's folder that is not as the site wrote it is written anew.
    fs::remove(run.site / "10" / "zp10.epub");
    // The link leads to the very bytes the site should hold, so comparing contents would find
    // nothing amiss; only the type of the entry gives it away.
    fs::create_symlink(run.dir / "full" / "10" / "zp10.epub", run.site / "10" / "zp10.epub");
    ASSERT_EQ(run.exportSite(run.site, {"--update"}).code, 0);
    // symlink_status looks at the entry itself. siteFiles follows links and could not tell the two
    // apart.
    EXPECT_EQ(fs::symlink_status(run.site / "10" / "zp10.epub").type(), fs::file_type::regular);
    EXPECT_EQ(siteFiles(run.site), siteFiles(run.dir / "full"));

    // Without catalog.json, --update takes a folder only with --force.
    fs::remove(run.site / "catalog.json");
    const ToolRun refused = run.exportSite(run.site, {"--update"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "zptool: " + run.site.string() +
                               ": not a site that export site wrote (no catalog.json); --force "
                               "replaces what it holds\n");
    // The refusal must come before anything is removed.
    EXPECT_TRUE(fs::exists(run.site / "10" / "index.html"));
    const ToolRun forced = run.exportSite(run.site, {"--update", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(siteFiles(run.site), siteFiles(run.dir / "full"));
    // A new folder is a full export.
    EXPECT_EQ(run.exportSite(run.dir / "new", {"--update"}).code, 0);
    EXPECT_EQ(siteFiles(run.dir / "new"), siteFiles(run.dir / "full"));
}

// What one run writes, the next reads back as it was.
TEST(SiteCatalog, JsonReadsBackAsWritten) {
    // The quotes in the title need escaping in JSON, and the titles further down go beyond ASCII,
    // so a slip in either direction of the conversion would show.
    SiteCatalog catalog{.title = "Shelf \"one\"",
                        .dependencies = {.zptool = "1.2.3",
                                         .reader = true,
                                         .lang = "hu",
                                         .modified = "2000-01-01T00:00:00Z"},
                        .issues = {}};
    // This issue has every optional part set. Its score of 0.875 is exact in binary, so comparing
    // it for equality after reading it back is sound.
    CatalogIssue issue{.issue = {"zp01.exe", std::string(64, 'a'), 1234},
                       .module = CatalogFile{"zp01.xm", std::string(64, '0'), 5},
                       .number = 1,
                       .title = "Zephyrine 1. \u0151",
                       .lang = "hu",
                       .codePage = "cp852",
                       .codePageScore = 0.875,
                       .identifier = "urn:uuid:x",
                       .folder = "01",
                       .epub = "01/zp01.epub",
                       .items = {{6, "Cikk", false, 40}, {530, "K\u00e9p", true, 0}}};
    catalog.issues.push_back(issue);
    // push_back stored a copy, so the same variable can be changed into a second issue, this time
    // without module and number. The pair covers both states of each optional field.
    issue.module.reset();
    issue.number.reset();
    issue.folder = "special-2";
    issue.epub = "special-2/Special_.epub";
    catalog.issues.push_back(issue);
    const Result<SiteCatalog> read = SiteCatalog::parse(catalog.json());
    // The ASSERT stops the test with the parser's message before a failed result is dereferenced
    // below.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, catalog);
}
