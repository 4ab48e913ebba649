// zptool export epub: the zip's layout, the package's metadata, the text and
// navigation against `zptool cat`, the same bytes twice, refusals, and
// epubcheck's verdict on the demo and a few fixtures; the digests under it.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "magazine/article_text.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"
#include "support/tool_run.h"
#include "tools/site/epub_edition.h"
#include "tools/support/sha_digest.h"

namespace fs = std::filesystem;

namespace {

// The zip's entries by name, in their order, read back by libarchive.
std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    // libarchive reads straight from the caller's buffer, so zip must outlive the reader.
    EXPECT_EQ(archive_read_open_memory(reader, zip.data(), zip.size()), ARCHIVE_OK);
    archive_entry* entry = nullptr;
    // The loop ends at the end of the archive and at an error alike, so a broken zip shows up as
    // missing entries.
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        // Sized from the entry's header before reading; a short or failed read returns another
        // count and fails the check below.
        std::string data(static_cast<size_t>(archive_entry_size(entry)), '\0');
        EXPECT_EQ(archive_read_data(reader, data.data(), data.size()),
                  static_cast<la_ssize_t>(data.size()));
        // The entry belongs to the reader and is reused by the next header call, so name and data
        // are copied out now.
        entries.emplace_back(archive_entry_pathname(entry), data);
    }
    archive_read_free(reader);
    return entries;
}

// Drops the zip's order and, for a repeated name, keeps the later entry. Callers look names up
// with at(), which throws on a missing entry and so fails the test.
std::map<std::string, std::string> entryMap(const std::string& zip) {
    std::map<std::string, std::string> map;
    for (auto& [name, data] : zipEntries(zip)) map[name] = data;
    return map;
}

// Markup as a reading system's text: tags dropped, the references read.
std::string textOf(const std::string& markup) {
    std::string text = std::regex_replace(markup, std::regex("<[^>]*>"), "");
    // &amp; must come last: "&amp;lt;" stands for the text "&lt;", and reading &amp; first would
    // turn it into "&lt;" and then into "<".
    for (const auto& [reference, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        text = std::regex_replace(text, std::regex(reference), c);
    }
    return text;
}

// Gives the text after the first open up to the next close, or an empty string if either is
// missing. For "<pre>a</pre>" start is 0 and end is 6, so it takes 6 - 0 - 5 = 1 character from
// offset 5.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t start = text.find(open);
    if (start == std::string::npos) return {};
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string{}
                                    : text.substr(start + open.size(), end - start - open.size());
}

// (href, text) of every link of the navigation document's toc, in order.
std::vector<std::pair<std::string, std::string>> tocLinks(const std::string& nav) {
    const std::string toc = between(nav, "<nav epub:type=\"toc\"", "</nav>");
    std::vector<std::pair<std::string, std::string>> links;
    // Matches only links whose sole attribute is href and whose text holds no nested tag; one
    // written otherwise would be missing from the list and fail the comparison.
    const std::regex link(R"re(<a href="([^"]*)">([^<]*)</a>)re");
    // The iterator refers to toc and link without copying them, so both are named variables that
    // outlive the loop.
    for (auto it = std::sregex_iterator(toc.begin(), toc.end(), link); it != std::sregex_iterator();
         ++it) {
        links.emplace_back((*it)[1], textOf((*it)[2]));
    }
    return links;
}

// Runs the export with extra options placed after the issue and returns the epub's bytes. A
// failing exit code is recorded but does not stop the test, so the caller still gets whatever the
// file holds.
std::string exportEpub(const std::vector<std::string>& extra, const fs::path& file,
                       const std::string& issue) {
    std::vector<std::string> args = {"export", "epub", issue, "-o", file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = zptool(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return fixtures::fileContents(file);
}

// A cp852 issue in Hungarian: markup, a long article, two GIF pictures (one
// cut short), headings over the items, one with nothing under it, and no title
// picture (the background serves).
fixtures::Bytes hungarianIssue() {
    using fixtures::contentsLine;
    fixtures::Issue issue;
    issue.title = fixtures::text("Zephyrine 12. sz\xA0m\r\n");
    // Item 6 is named on the first and on the last line, to show what the navigation does with a
    // repeated item. The lines ahead of the first heading belong to no group, and the second
    // heading is followed only by a blank line and another heading.
    issue.contents = fixtures::crlfLines({
        contentsLine(" H\xA1rek", 6),
        "",
        "`chCikkek`cn",
        contentsLine(" K\x8Bm\xFBves `utanul\xA2`u", 7),
        contentsLine(" Hossz\xA3 cikk", 8),
        "`chR\x82gi rovat`cn",
        "   ",
        "K\x82pek",
        contentsLine(" Egy k\x82p", 509),
        contentsLine(" A t\x94r\x94tt k\x82p", 510),
        contentsLine(" H\xA1rek ism\x82t", 6),
    });
    std::vector<std::string> longArticle;
    // Each line carries &, angle brackets and quotes, so the page has to escape them: a raw <tag>
    // would be dropped by textOf and the text would no longer equal cat's.
    for (int i = 0; i < 120; ++i) {
        longArticle.push_back("Sor " + std::to_string(i) + ": \x8B\xFB & <tag> \"id\x82zet\"");
    }
    // A full 640 by 480 picture of 40-pixel squares in two colours: pixel (0,0) gives index 0,
    // red, and pixel (40,0) gives 1, blue.
    const fixtures::Gif gif{.colours = {{255, 0, 0}, {0, 0, 255}},
                            .images = {fixtures::gifImage(
                                640, 480, [](int x, int y) { return (x / 40 + y / 40) % 2; })}};
    // These fill slots 6 to 10 in order. The contents name an article by its slot and a picture by
    // its slot plus 500, so 509 is slot 9 and 510 is slot 10, the one cut short. Moving an entry
    // means renumbering the contents lines.
    issue.extra = {
        fixtures::crlfLines({"H\xA1rek", "", "\t`chKiemelt`cn sz\x94veg, `ualah\xA3zott`u \x8B."}),
        fixtures::crlfLines({"K\x8Bm\xFBves", "   versek   ", "", "  sorai  "}),
        fixtures::crlfLines(longArticle),
        fixtures::gif(gif),
        fixtures::cutShort(fixtures::gif(gif), 300),
    };
    return issue.build();
}

// An issue in English with one article and nothing else.
fixtures::Bytes plainIssue() {
    fixtures::Issue issue;
    // Only the contents and one article are set; the rest stays as Issue starts out. The tests
    // export it without --codepage or --lang, to see the defaults.
    issue.contents = fixtures::crlfLines({fixtures::contentsLine(" The only article", 6)});
    issue.extra = {fixtures::crlfLines({"The only article", "Its one line."})};
    return issue.build();
}

// Runs every message through sha256 and sha1 and through their portable_digest counterparts, so
// both implementations must match the published value and therefore each other.
TEST(Digests, PublishedVectors) {
    // A million bytes are exactly 15625 blocks of 64, so the padding needs a block of its own.
    const std::string million(1000000, 'a');
    struct Case {
        std::string message;
        std::string sha256;
        std::string sha1;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits the last block; a second one follows.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
         "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        // Keeps the million-byte message out of the failure output.
        SCOPED_TRACE(c.message.substr(0, 10));
        const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(c.message.data()),
                                             c.message.size()};
        EXPECT_EQ(hexDigits(sha256(bytes)), c.sha256);
        EXPECT_EQ(hexDigits(portable_digest::sha256(bytes)), c.sha256);
        EXPECT_EQ(hexDigits(sha1(bytes)), c.sha1);
        EXPECT_EQ(hexDigits(portable_digest::sha1(bytes)), c.sha1);
    }
    // Python's uuid.uuid5(uuid.NAMESPACE_URL, "http://example.com/").
    EXPECT_EQ(uuidV5UrlUrn("http://example.com/"), "urn:uuid:0a300ee9-f9e4-5697-a51a-efc7fafaba67");
}

// Takes the demo's epub apart from the outside in: raw zip bytes, package metadata, navigation and
// spine, then article text. The expected items come from `zptool cat`, so the two commands are
// held to the same list and words.
TEST(ExportEpub, DemoTextNavigationAndMetadata) {
    fixtures::TempDir dir;
    const std::string epub = exportEpub({}, dir / "demo.epub", ZP_DEMO_ISSUE);
    // mimetype first, stored (method 0), no extra field, its text at offset 38.
    ASSERT_GT(epub.size(), 58u);
    // Fixed offsets of the first local file header: signature at 0, method at 8, name length at
    // 26, extra length at 28, name at 30. The size check above keeps these reads inside the
    // string.
    EXPECT_EQ(epub.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(epub[8], 0);
    EXPECT_EQ(epub[9], 0);
    // Two little-endian 16-bit numbers, name length 8 and extra length 0. The explicit count of 4
    // is needed because the literal holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(epub.substr(26, 4), std::string("\x08\x00\x00\x00", 4));
    // The 8 letters of the name and the 20 of the content stand side by side, 28 in all, since no
    // extra field separates them.
    EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");

    const auto entries = entryMap(epub);
    const std::string opf = entries.at("EPUB/package.opf");
    // The book's identifier derives from the SHA-256 of the issue file alone, so exporting the
    // same file again gives the same identifier.
    const std::string sha = hexDigits(sha256(fixtures::fileBytes(ZP_DEMO_ISSUE)));
    EXPECT_NE(opf.find("<dc:identifier id=\"uid\">" + uuidV5UrlUrn(sha) + "</dc:identifier>"),
              std::string::npos);
    // The 2000-01-01 date is the one written when SOURCE_DATE_EPOCH is not set, so this test
    // expects an environment without it. The source is the file's name without its folder.
    for (const char* expected : {
             "<dc:language>en</dc:language>",
             "<dc:source>zp01.exe</dc:source>",
             "<meta property=\"dcterms:modified\">2000-01-01T00:00:00Z</meta>",
             "<meta property=\"schema:accessMode\">visual</meta>",
             "<meta property=\"schema:accessibilityFeature\">alternativeText</meta>",
             "<meta property=\"schema:accessibilityHazard\">none</meta>",
             "href=\"title.png\" media-type=\"image/png\" properties=\"cover-image\"",
             "href=\"font.ttf\" media-type=\"font/ttf\"",
         }) {
        EXPECT_NE(opf.find(expected), std::string::npos) << expected;
    }
    // Neither a creator nor a publisher may be written for this issue.
    EXPECT_EQ(opf.find("dc:creator"), std::string::npos);
    EXPECT_EQ(opf.find("dc:publisher"), std::string::npos);

    // The toc lists the items as `zptool cat` does, in its order and words.
    const ToolRun list = zptool({"cat", ZP_DEMO_ISSUE});
    std::vector<std::pair<std::string, std::string>> items;
    const std::regex listed("(\\d+)\t([^\n]*)\n");
    for (auto it = std::sregex_iterator(list.out.begin(), list.out.end(), listed);
         it != std::sregex_iterator(); ++it) {
        // Turns a listed line into the link expected for it: item 8 becomes "008-article.xhtml"
        // paired with its title.
        items.emplace_back(itemFileStem(std::stoi((*it)[1])) + ".xhtml", (*it)[2]);
    }
    // With no items the comparisons below could agree on empty lists and prove nothing.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(tocLinks(entries.at("EPUB/nav.xhtml")), items);
    // The spine: the cover, then the items in the same order.
    std::string spine = "f-cover-xhtml";
    // Drops the 6 characters of ".xhtml" to build the manifest id: "008-article.xhtml" becomes
    // "f-008-article-xhtml".
    for (const auto& [href, title] : items)
        spine += " f-" + href.substr(0, href.size() - 6) + "-xhtml";
    std::string idrefs;
    const std::regex itemref("<itemref idref=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(opf.begin(), opf.end(), itemref);
         it != std::sregex_iterator(); ++it) {
        // Joined in document order, which is the reading order, so one comparison catches a
        // missing, extra or misplaced page.
        idrefs += (idrefs.empty() ? "" : " ") + (*it)[1].str();
    }
    EXPECT_EQ(idrefs, spine);

    // Each article's text, tags removed, is `zptool cat` of it line for line.
    for (const auto& [href, title] : items) {
        // Pictures are skipped because cat refuses them.
        if (href.find("article") == std::string::npos) continue;
        SCOPED_TRACE(href);
        // Going through a number strips the leading zeros: "008" becomes 8, then "8", the form cat
        // is given.
        const std::string item = std::to_string(std::stoi(href.substr(0, 3)));
        const std::string page = entries.at("EPUB/" + href);
        EXPECT_EQ(textOf(between(page, "<pre>", "</pre>")),
                  zptool({"cat", ZP_DEMO_ISSUE, item}).out);
        // The title is searched as cat prints it, unescaped, so a demo article title holding & or
        // < would have to be escaped here first.
        EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos);
    }

    // The same bytes again; another time from SOURCE_DATE_EPOCH.
    EXPECT_EQ(exportEpub({}, dir / "again.epub", ZP_DEMO_ISSUE), epub);
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // The variable belongs to the whole test process, so it is unset straight after this export;
    // left set, it would change the date in every later one. 1700000000 seconds is the time
    // expected below.
    const std::string dated = exportEpub({}, dir / "dated.epub", ZP_DEMO_ISSUE);
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_NE(entryMap(dated).at("EPUB/package.opf").find("2023-11-14T22:13:20Z"),
              std::string::npos);
    EXPECT_NE(dated, epub);
}

// Exports the cp852 issue without --lang, then checks the title, language, heading groups, markup
// and damaged picture, and last how the language default behaves with --lang, in the HTML edition
// and for an English issue.
TEST(ExportEpub, HungarianIssueHeadingsPicturesAndLanguage) {
    fixtures::TempDir dir;
    const std::string issue = fixtures::write(dir / "zp12.exe", hungarianIssue()).string();
    // The output named after the issue in the folder given.
    const ToolRun run =
        zptool({"export", "epub", issue, "-o", dir.path().string(), "--codepage", "cp852"});
    // A damaged picture gives a warning, not a failure: the exit code stays 0 and the epub is
    // written.
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("zptool: warning: slot 10: "), std::string::npos) << run.err;
    const auto entries = entryMap(fixtures::fileContents(dir / "zp12.epub"));
    const std::string opf = entries.at("EPUB/package.opf");
    EXPECT_NE(opf.find("<dc:title>Zephyrine 12. sz\u00e1m</dc:title>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language>hu</dc:language>"), std::string::npos);
    // Both searches give the first match, so equal positions mean that the first language element
    // is the Hungarian one.
    EXPECT_EQ(opf.find("<dc:language>hu</dc:language>"), opf.find("<dc:language>"));
    // Headings group the entries after them; a blank line is nothing, and the
    // heading with no entry under it is left out.
    const std::string nav = entries.at("EPUB/nav.xhtml");
    // One unbroken string pins order and nesting together. Titles lose their leading blanks and
    // markup, headings are plain spans, and the list closes right after item 510, so the second
    // mention of item 6 is not listed again.
    EXPECT_NE(nav.find("<ol>\n<li><a href=\"006-article.xhtml\">H\u00edrek</a></li>\n"
                       "<li><span>Cikkek</span>\n<ol>\n"
                       "<li><a href=\"007-article.xhtml\">K\u0151m\u0171ves tanul\u00f3</a></li>\n"
                       "<li><a href=\"008-article.xhtml\">Hossz\u00fa cikk</a></li>\n</ol>\n</li>\n"
                       "<li><span>K\u00e9pek</span>\n<ol>\n"
                       "<li><a href=\"509-picture.xhtml\">Egy k\u00e9p</a></li>\n"
                       "<li><a href=\"510-picture.xhtml\">A t\u00f6r\u00f6tt k\u00e9p</a></li>\n"
                       "</ol>\n</li>\n</ol>"),
              std::string::npos)
        << nav;
    EXPECT_EQ(nav.find("R\u00e9gi rovat"), std::string::npos);
    // Markup as classes; the text as cat gives it.
    const std::string news = entries.at("EPUB/006-article.xhtml");
    EXPECT_NE(news.find("<span class=\"h\">Kiemelt</span>"), std::string::npos) << news;
    EXPECT_NE(news.find("<span class=\"u\">alah\u00fazott</span>"), std::string::npos);
    for (const char* item : {"6", "7", "8"}) {
        const std::string stem = itemFileStem(std::stoi(item));
        // cat needs the same code page as the export, or the accented letters would be decoded
        // differently.
        EXPECT_EQ(textOf(between(entries.at("EPUB/" + stem + ".xhtml"), "<pre>", "</pre>")),
                  zptool({"cat", issue, item, "--codepage", "cp852"}).out)
            << item;
    }
    // The picture that did not decode whole says so.
    EXPECT_EQ(entries.at("EPUB/509-picture.xhtml").find("damaged"), std::string::npos);
    EXPECT_NE(entries.at("EPUB/510-picture.xhtml").find("damaged"), std::string::npos);
    // The alternative text is the picture's title from the contents, even where the picture is
    // damaged.
    EXPECT_NE(entries.at("EPUB/510-picture.xhtml").find("alt=\"A t\u00f6r\u00f6tt k\u00e9p\""),
              std::string::npos);

    // --lang wins; the same default holds for export html; English is en.
    const std::string tagged =
        exportEpub({"--codepage", "cp852", "--lang", "de"}, dir / "de.epub", issue);
    // The same issue gave hu without the option.
    EXPECT_NE(entryMap(tagged).at("EPUB/package.opf").find("<dc:language>de</dc:language>"),
              std::string::npos);
    ASSERT_EQ(
        zptool({"export", "html", issue, "--codepage", "cp852", "-o", (dir / "html").string()})
            .code,
        0);
    EXPECT_TRUE(fixtures::fileContents(dir / "html" / "index.html")
                    .starts_with("<!DOCTYPE html>\n<html lang=\"hu\">"));
    const std::string plain = fixtures::write(dir / "zp3.exe", plainIssue()).string();
    EXPECT_NE(entryMap(exportEpub({}, dir / "plain.epub", plain))
                  .at("EPUB/package.opf")
                  .find("<dc:language>en</dc:language>"),
              std::string::npos);
}

// Covers a refusal over the input, one over the output folder and one over the environment. Each
// must give exit code 1 and a single error line, and afterwards the folder is searched for
// leftovers.
TEST(ExportEpub, RefusalsLeaveNoFile) {
    fixtures::TempDir dir;
    const std::string notIssue = (dir / "zp9.exe").string();
    fixtures::writeText(notIssue, "MZ, but nothing of an issue");
    const std::string missingFolder = (dir / "missing" / "out.epub").string();
    struct Case {
        std::vector<std::string> args;
        const char* epoch;
        std::string errStart;
    };
    const Case cases[] = {
        {{"export", "epub", notIssue, "-o", (dir / "a.epub").string()},
         nullptr,
         "zptool: " + notIssue + ": not an issue file: "},
        {{"export", "epub", ZP_DEMO_ISSUE, "-o", missingFolder},
         nullptr,
         "zptool: " + missingFolder + ": "},
        {{"export", "epub", ZP_DEMO_ISSUE, "-o", (dir / "b.epub").string()},
         "yesterday",
         "zptool: SOURCE_DATE_EPOCH: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errStart);
        // A null epoch leaves the variable alone. It is unset right after the run, ahead of the
        // checks, so no case passes its value on to the next.
        if (c.epoch) ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        const ToolRun run = zptool(c.args);
        ::unsetenv("SOURCE_DATE_EPOCH");
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.starts_with(c.errStart)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The walk lists folders as well as files, so a "missing" folder created on the way to a
    // refusal would be caught too.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"zp9.exe"});
}

// Debian's epubcheck: no error and no warning on each. A JVM start costs
// seconds, so the fixtures are few, each covers much, and they run side by side.
TEST(ExportEpub, EpubcheckFindsNothing) {
    constexpr char kEpubcheck[] = "/usr/share/java/epubcheck.jar";
    // A missing jar fails the test instead of skipping it.
    ASSERT_TRUE(fs::is_regular_file(kEpubcheck)) << "epubcheck is missing (see .ci/deps)";
    fixtures::TempDir dir;
    const std::string hungarian = fixtures::write(dir / "zp12.exe", hungarianIssue()).string();
    const std::string plain = fixtures::write(dir / "zp3.exe", plainIssue()).string();
    // The first string of each row is the issue, the rest are options for its export.
    const std::vector<std::vector<std::string>> books = {
        {ZP_DEMO_ISSUE},
        {hungarian, "--codepage", "cp852"},
        {plain},
    };
    std::string command;
    for (size_t i = 0; i < books.size(); ++i) {
        const std::string file = (dir / ("book" + std::to_string(i) + ".epub")).string();
        std::vector<std::string> args = {"export", "epub", books[i][0], "-o", file};
        args.insert(args.end(), books[i].begin() + 1, books[i].end());
        ASSERT_EQ(zptool(args).code, 0);
        // Each check runs in a background subshell that leaves its output in .txt and its exit
        // code in .rc. The single quotes keep a path with spaces whole.
        command += "(java -jar " + std::string(kEpubcheck) + " -q --failonwarnings '" + file +
                   "' > '" + file + ".txt' 2>&1; echo $? > '" + file + ".rc') & ";
    }
    command += "wait";
    // A bare wait returns 0 whatever the jobs returned, so this shows only that the shell ran; the
    // verdicts are in the .rc files.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (size_t i = 0; i < books.size(); ++i) {
        const fs::path file = dir / ("book" + std::to_string(i) + ".epub");
        // echo ends the code with a newline, hence "0\n". A check that never started leaves no
        // such text and fails as well.
        EXPECT_EQ(fixtures::fileContents(file.string() + ".rc"), "0\n")
            << books[i][0] << ":\n"
            << fixtures::fileContents(file.string() + ".txt");
    }
}

}  // namespace
