// zptool export site: the folders it names, the shelf page and shelf.json, and
// links that stay inside the site and lead to files it wrote.
#include <dirent.h>
#include <gtest/gtest.h>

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
#include "tools/site/site_folder_names.h"

namespace fs = std::filesystem;

namespace {

// A small issue with one article, its title as given.
fixtures::Bytes siteIssue(const std::string& title, const std::string& article) {
    fixtures::Issue issue;
    issue.title = fixtures::text(title + "\r\n");
    issue.contents = fixtures::crlfLines({fixtures::contentsLine(" " + article, 6)});
    issue.extra = {fixtures::text(article + "\r\nA line of the article.\r\n")};
    return issue.build();
}

std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A value of the query `query` ("a=1&b=2"), empty when it has none.
std::string queryValue(const std::string& query, const std::string& name) {
    const std::regex value("(^|&)" + name + "=([^&]*)");
    std::smatch found;
    return std::regex_search(query, found, value) ? found[2].str() : "";
}

// `target` as a page in `from` links it: a relative path that stays inside
// `site` and names a file there. Reader addresses carry the issue and module
// relative to the reader's folder, which must resolve the same way.
void expectInside(const fs::path& site, const fs::path& from, const std::string& target) {
    SCOPED_TRACE(target);
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(target.find(':'), std::string::npos);
    EXPECT_NE(target.front(), '/');
    const size_t question = target.find('?');
    const fs::path resolved = (from / target.substr(0, question)).lexically_normal();
    const fs::path relative = resolved.lexically_relative(site);
    EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << resolved;
    EXPECT_TRUE(fs::is_regular_file(resolved)) << resolved;
    if (question == std::string::npos) return;
    const std::string query = target.substr(question + 1);
    for (const char* name : {"issue", "module", "shelf"}) {
        const std::string value = queryValue(query, name);
        if (!value.empty()) expectInside(site, resolved.parent_path(), value);
    }
    EXPECT_FALSE(queryValue(query, "issue").empty() && queryValue(query, "shelf").empty());
}

// Every href and src of every page of the site, and tidy's verdict on each page.
int checkPages(const fs::path& site, const std::string& lang) {
    const std::regex reference(R"((href|src)="([^"]*)\")");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".html" || path.parent_path().filename() == "reader") continue;
        SCOPED_TRACE(path.string());
        ++pages;
        const std::string page = fixtures::fileContents(path);
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"" + lang + "\">"));
        for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
             it != std::sregex_iterator(); ++it) {
            std::string target = (*it)[2];
            target = std::regex_replace(target, std::regex("&amp;"), "&");
            expectInside(site, path.parent_path(), target);
        }
        if (path.parent_path() != site) {
            EXPECT_NE(page.find("<a href=\"../index.html\">Shelf</a>"), std::string::npos);
        }
        const std::string tidy = "tidy -q -e --show-warnings yes '" + path.string() + "' 2>&1";
        EXPECT_EQ(std::system(tidy.c_str()), 0) << tidy;
    }
    return pages;
}

// A stand-in for a built web/dist: the files the site needs, and a demo that
// it leaves out.
fs::path fakeReader(const fs::path& folder) {
    fs::create_directories(folder / "demo");
    for (const char* name : {"index.html", "reader.js", "reader.css", "zp_web.js", "zp_web.wasm"}) {
        fixtures::writeText(folder / name, name);
    }
    fixtures::writeText(folder / "demo" / "zp01.exe", "demo");
    return folder;
}

}  // namespace

TEST(SiteFolderNames, NumberStemAndSuffix) {
    struct Case {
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
        EXPECT_EQ(siteFolderNames(c.issues), c.names);
    }
}

// A name in an archive may run to thousands of bytes, past any filesystem's
// limit for one name: the site's names from it are cut, and a hash of the
// whole keeps two that begin alike apart.
TEST(SiteFolderNames, LongNamesAreCutAndKeptApart) {
    const std::string longA = "zp" + std::string(4000, 'a') + "1.exe";
    const std::string longB = "zp" + std::string(4000, 'a') + "2.exe";
    const std::vector<std::string> folders = siteFolderNames(
        std::vector<SiteFolderSource>{{std::nullopt, longA}, {std::nullopt, longB}});
    ASSERT_EQ(folders.size(), 2U);
    EXPECT_NE(folders[0], folders[1]);
    for (const std::string& folder : folders) {
        EXPECT_EQ(folder.size(), kMaxSiteNameBytes) << folder;
        EXPECT_TRUE(folder.starts_with("zpaaaa")) << folder;
    }
    const std::string fileA = siteFileName(longA);
    EXPECT_NE(fileA, siteFileName(longB));
    EXPECT_EQ(fileA.size(), kMaxSiteNameBytes);
    EXPECT_TRUE(fileA.starts_with("zpaaaa") && fileA.ends_with(".exe")) << fileA;
    // Names within the bound keep to the rule they always had.
    const std::string fits = std::string(kMaxSiteNameBytes - 4, 'b') + ".exe";
    EXPECT_EQ(siteFileName(fits), fits);
    EXPECT_EQ(siteFileName(".Zp \x1b!.EXE"), "_.Zp___.EXE");
    EXPECT_EQ(siteFileName(std::string(100, 'c')).size(), kMaxSiteNameBytes);
}

TEST(ExportSite, ShelfOrderFoldersReaderFilesAndLinks) {
    fixtures::TempDir dir;
    const fs::path library = dir / "library";
    fs::create_directories(library);
    fs::create_directories(dir / "other");
    fixtures::write(library / "zp10.exe", siteIssue("Zephyrine 10.", "Tenth"));
    fixtures::write(library / "zp2.exe", siteIssue("Zephyrine 2.", "Second"));
    fixtures::write(library / "zp2b.exe", siteIssue("Zephyrine 2. again", "Again"));
    fixtures::writeText(library / "zp2.xm", "module of two");
    fixtures::writeText(library / "zpnote.exe", "not an issue");
    // An archive in the folder: its issue and the module beside it inside.
    fixtures::writeArchive(library / "run.zip", fixtures::ArchiveKind::Zip,
                           {{"old/zp05.exe", siteIssue("Zephyrine 5.", "Fifth"), {}},
                            {"old/zp05.xm", fixtures::text("module of five"), {}}});
    const fs::path special =
        fixtures::write(dir / "other" / "Reader!.EXE", siteIssue("Special edition", "Special"));
    const fs::path site = dir / "site";
    const ToolRun run =
        zptool({"export", "site", library.string(), special.string(), "-o", site.string(),
                "--reader", fakeReader(dir / "dist").string(), "--lang", "hu"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "zptool: warning: 1 file is not an issue\n");

    EXPECT_EQ(entriesOf(site), (std::set<std::string>{"02", "02-2", "05", "10", "reader-2",
                                                      "reader", "index.html", "shelf.json"}));
    EXPECT_EQ(entriesOf(site / "reader"),
              (std::set<std::string>{"index.html", "reader.js", "reader.css", "zp_web.js",
                                     "zp_web.wasm"}));
    EXPECT_EQ(entriesOf(site / "02"),
              (std::set<std::string>{"index.html", "006-article.html", "font.ttf", "title.png",
                                     "thumbnail.png", "zp2.exe", "zp2.xm"}));
    EXPECT_EQ(fixtures::fileBytes(site / "02" / "zp2.exe"),
              fixtures::fileBytes(library / "zp2.exe"));
    EXPECT_TRUE(fs::is_regular_file(site / "reader-2" / "Reader_.EXE"));
    EXPECT_EQ(fixtures::fileContents(site / "05" / "zp05.xm"), "module of five");

    // shelf.json in the shelf's order, paths from the site's top.
    const nlohmann::json shelf = nlohmann::json::parse(fixtures::fileContents(site / "shelf.json"));
    const std::vector<std::tuple<nlohmann::json, std::string, std::string, nlohmann::json>>
        expected = {{2, "Zephyrine 2.", "02/zp2.exe", "02/zp2.xm"},
                    {2, "Zephyrine 2. again", "02-2/zp2b.exe", "02-2/zp2.xm"},
                    {5, "Zephyrine 5.", "05/zp05.exe", "05/zp05.xm"},
                    {10, "Zephyrine 10.", "10/zp10.exe", "10/zp2.xm"},
                    {nullptr, "Special edition", "reader-2/Reader_.EXE", nullptr}};
    ASSERT_EQ(shelf["issues"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& issue = shelf["issues"][i];
        const auto& [number, title, file, module] = expected[i];
        EXPECT_EQ(issue["number"], number);
        EXPECT_EQ(issue["title"], title);
        EXPECT_EQ(issue["issue"], file);
        EXPECT_EQ(issue["module"], module);
        const std::string folder = file.substr(0, file.find('/'));
        EXPECT_EQ(issue["edition"], folder + "/index.html");
        EXPECT_EQ(issue["thumbnail"], folder + "/thumbnail.png");
        EXPECT_EQ(issue["key"].get<std::string>().size(), 16U);
    }
    EXPECT_NE(shelf["issues"][0]["key"], shelf["issues"][1]["key"]);

    // The shelf page lists the editions in the same order.
    const std::string page = fixtures::fileContents(site / "index.html");
    size_t at = 0;
    for (const char* edition : {"02/index.html", "02-2/index.html", "05/index.html",
                                "10/index.html", "reader-2/index.html"}) {
        const size_t found = page.find(std::string("<a href=\"") + edition + "\">", at);
        EXPECT_NE(found, std::string::npos) << edition;
        at = found;
    }
    EXPECT_NE(page.find("href=\"reader/index.html?shelf=../shelf.json\""), std::string::npos);
    EXPECT_NE(page.find("pagefind/pagefind-ui.js"), std::string::npos);

    // An article page is what search indexes, and links to its place in the reader.
    const std::string article = fixtures::fileContents(site / "10" / "006-article.html");
    EXPECT_NE(
        article.find("<main data-pagefind-body>\n<h1 data-pagefind-meta=\"title\">Tenth</h1>"),
        std::string::npos);
    EXPECT_NE(article.find("<span data-pagefind-meta=\"issue\">Zephyrine 10.</span>"),
              std::string::npos);
    EXPECT_NE(article.find("href=\"../reader/index.html?issue=../10/zp10.exe&amp;module=../10/"
                           "zp2.xm&amp;item=6&amp;page=0\""),
              std::string::npos);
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
    ASSERT_EQ(zptool({"export", "html", ZP_DEMO_ISSUE, "-o", (dir / "html").string()}).code, 0);
    EXPECT_EQ(entriesOf(dir / "site"), (std::set<std::string>{"01", "index.html"}));
    std::set<std::string> expected = entriesOf(dir / "html");
    expected.insert("thumbnail.png");
    EXPECT_EQ(entriesOf(dir / "site" / "01"), expected);
    for (const std::string& name : entriesOf(dir / "html")) {
        if (name.ends_with(".html")) continue;
        EXPECT_EQ(fixtures::fileBytes(dir / "site" / "01" / name),
                  fixtures::fileBytes(dir / "html" / name))
            << name;
    }
    const std::string page = fixtures::fileContents(dir / "site" / "index.html");
    EXPECT_EQ(page.find("reader/"), std::string::npos);
    EXPECT_EQ(fixtures::fileContents(dir / "site" / "01" / "009-article.html").find("reader/"),
              std::string::npos);
    EXPECT_EQ(checkPages(dir / "site", "en"), 1 + 6);
}

TEST(ExportSite, RefusalsLeaveTheTargetAsItWas) {
    fixtures::TempDir dir;
    fixtures::writeText(dir / "zpnote.exe", "not an issue");
    const fs::path site = dir / "site";
    struct Case {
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
        if (c.code == 1) {
            EXPECT_EQ(run.err, c.err);
        }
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
    EXPECT_FALSE(fs::exists(site / "keep.txt"));
    EXPECT_TRUE(fs::is_regular_file(site / "01" / "index.html"));
}

// Members named with 4,000 bytes and titles without a number: each issue's
// folder and files are named within the bound, apart, and the site is whole.
TEST(ExportSite, MembersWithVeryLongNames) {
    fixtures::TempDir dir;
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
        for (const char* key : {"issue", "module"}) {
            const fs::path file = issue[key].get<std::string>();
            EXPECT_LE(file.filename().string().size(), kMaxSiteNameBytes) << file;
            EXPECT_TRUE(fs::is_regular_file(site / file)) << file;
        }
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
    const std::string tooLong = (dir / std::string(5000, 'd')).string();
    const ToolRun longRun =
        zptool({"export", "site", issue, "-o", site.string(), "--reader", tooLong});
    EXPECT_EQ(longRun.err, "zptool: " + tooLong + ": File name too long\n");
    EXPECT_EQ(longRun.code, 1);
    EXPECT_FALSE(fs::exists(site));

    const fs::path locked = fakeReader(dir / "locked");
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::others_read);
    const FileAccessAsNobody asNobody;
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
