// The articles' text as export, cat and grep give it, held against the pixels
// the font code and the article screen draw.
#include "magazine/article_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/slot_map.h"
#include "magazine/bitmap_font.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "magazine/text_block.h"
#include "screens/screen.h"
#include "screens/text_painter.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"
#include "support/reader_fixture.h"
#include "support/tool_run.h"
#include "tools/support/file_io.h"

namespace {

const CodePageTable& cp437() {
    static const CodePageTable table = *CodePageTable::named("cp437");
    return table;
}

// The fixture font (every glyph differs) with glyphs 0 and 32 blank, as in the
// PC's font, so that a NUL drawn as glyph 0 and the space it becomes look alike.
fixtures::Bytes testFont() {
    fixtures::Bytes font = fixtures::font();
    for (int r = 0; r < 16; ++r) font[r] = font[32 * 16 + r] = 0;
    return font;
}

// Draws the cells one by one at their own columns, each glyph escaped so that
// no byte acts as a control: what the text claims the reader shows.
void drawCells(const BitmapFont& font, uint32_t* pixels, int32_t y, const TextRow& row,
               uint32_t normal, uint32_t highlight) {
    for (size_t column = 0; column < row.size(); ++column) {
        const TextCell& cell = row[column];
        if (!cell.drawn) continue;
        const auto byte = cp437().fromUnicode(cell.c);
        ASSERT_TRUE(byte.has_value()) << "U+" << std::hex << static_cast<uint32_t>(cell.c);
        std::string glyph = cell.underline ? "`u" : "";
        if (*byte == 'h' || *byte == 'n') {
            glyph += static_cast<char>(*byte);
        } else {
            glyph += "`c";
            glyph += static_cast<char>(*byte);
        }
        const uint32_t colour = cell.highlight ? highlight : normal;
        drawText(font, pixels, static_cast<int32_t>(8 * column), y, glyph.c_str(), colour, colour);
    }
}

TEST(ArticleTextLayout, CellsStandWhereTheFontCodeDrawsTheLine) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"plain", "Hello, world", "Hello, world"},
        {"colours", "`chhigh`cn normal", "high normal"},
        {"underline", "a `uunder`u b", "a under b"},
        {"underline toggled by `cXu", "x`c!uy`c!uz", "xyz"},
        {"escaped glyphs", "`c`ch `c\tX", "`ch \u25CBX"},
        {"backquote at the end", "end`", "end`"},
        {"`c at the end draws glyph 0", "ab`c", "ab "},
        {"TAB stops every 8 columns", "a\tb\tc", "a       b       c"},
        {"TAB after markup counts drawn columns only", "`chab`cn\tc", "ab      c"},
        {"TAB on a stop moves a whole stop", "12345678\tX", "12345678        X"},
        {"TAB at the end adds nothing", "ab\t", "ab"},
        {"control bytes and code page 437", "\x01\x7f\x82\xdb", "\u263A\u2302\u00E9\u2588"},
        {"past the 80 visible columns", std::string(85, 'x') + "\ty",
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "   y"},
        {"NUL is a space", std::string("a\0b", 3), "a b"},
    };
    const fixtures::Bytes glyphs = testFont();
    const BitmapFont font(glyphs.data(), static_cast<int32_t>(glyphs.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextRow> rows = layoutLine(c.bytes, cp437());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(toUtf8(rows[0]), c.text);

        std::vector<uint32_t> reader(kScreenPixels, 0);
        std::vector<uint32_t> fromText(kScreenPixels, 0);
        std::string line = c.bytes;
        for (char& b : line) b = b == 0 ? ' ' : b;  // as TextBlock::getLine hands it over
        drawText(font, reader.data(), 0, 100, line.c_str(), fixtures::kTextInk,
                 fixtures::kHighlightInk);
        drawCells(font, fromText.data(), 100, rows[0], fixtures::kTextInk, fixtures::kHighlightInk);
        EXPECT_EQ(reader, fromText);
    }
}

TEST(ArticleTextLayout, LoneCrOrLfStartsARowAtThePensColumn) {
    const std::vector<TextRow> cr = layoutLine("ab\rcd", cp437());
    ASSERT_EQ(cr.size(), 2u);
    EXPECT_EQ(toUtf8(cr[0]), "ab");
    EXPECT_EQ(toUtf8(cr[1]), "cd");
    // LF moves the pen down, not back: the next row goes on from column 2.
    const std::vector<TextRow> lf = layoutLine("`chab\ncd", cp437());
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(toUtf8(lf[1]), "  cd");
    EXPECT_TRUE(lf[1][2].highlight);
}

// The text inside an article page's <pre>: tags and page marks dropped,
// entities read back.
std::string articlePre(const std::string& html) {
    const std::string open = "<pre id=\"article\">";
    const size_t from = html.find(open);
    const size_t to = html.find("</pre>", from);
    if (from == std::string::npos || to == std::string::npos) return "(no article)";
    const std::string_view pre(html.data() + from + open.size(), to - from - open.size());
    const std::string_view mark = "<span class=\"page-mark\">";
    std::string text;
    for (size_t i = 0; i < pre.size();) {
        if (pre.substr(i).starts_with(mark)) {
            i = pre.find("</span>", i) + 7;
        } else if (pre[i] == '<') {
            i = pre.find('>', i) + 1;
        } else if (pre[i] == '&') {
            const size_t end = pre.find(';', i);
            const std::string_view entity = pre.substr(i, end + 1 - i);
            text += entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : entity == "&amp;" ? '&' : '"';
            i = end + 1;
        } else {
            text += pre[i++];
        }
    }
    return text;
}

// Rows of `count`, each from `row(k)`, each ended by LF.
std::string rows(int count, const std::function<std::string(int)>& row) {
    std::string out;
    for (int k = 0; k < count; ++k) out += row(k) + "\n";
    return out;
}

std::string repeat(const std::string& unit, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += unit;
    return out;
}

// A lone LF leaves the pen's column where it was, so a run of them would pad
// each row further right than the last: a row an LF starts is cut at column
// 199, and a line's first row and the rows after a CR stay whole. What cat
// (and export text) prints, what grep searches and what export html shows.
TEST(ArticleText, LoneBreaksAndTheirLongRunsInEveryCommand) {
    struct Case {
        const char* name;
        std::string line;  // one stored line, followed by CR LF
        std::string text;  // its rows
    };
    const std::string tabs24(24, '\t');
    const std::string spaces192(192, ' ');
    const Case cases[] = {
        {"lone LF keeps the column", "ab\ncd", "ab\n  cd\n"},
        {"lone CR goes back to the edge", "abc\rd", "abc\nd\n"},
        {"TAB after a lone LF", "a\n\tb", "a\n        b\n"},
        {"LF then CR", "ab\n\rc", "ab\n\nc\n"},
        {"markup goes on across LF", "`cha\n`cn&<b", "a\n &<b\n"},
        {"an LF's row keeps column 198", "\n" + tabs24 + "123456x", "\n" + spaces192 + "123456x\n"},
        {"and is cut at 199", "\n" + tabs24 + "1234567x", "\n" + spaces192 + "1234567\n"},
        {"a run of LF: a stair cut at 199", repeat("a\n", 1000) + "z",
         rows(1001, [](int k) { return k < 199 ? std::string(k, ' ') + "a" : ""; })},
        {"a run of TAB after LF", repeat("\n\ta", 30),
         rows(31, [](int k) { return k > 0 && 8 * k < 199 ? std::string(8 * k, ' ') + "a" : ""; })},
        {"a run of LF alone", repeat("\n", 500) + "end",
         rows(500, [](int) { return ""; }) + "end\n"},
        {"a run of CR stays whole", repeat("a\r", 300), repeat("a\n", 300) + "\n"},
        {"a long first row stays whole", std::string(50, '\t') + "x",
         std::string(400, ' ') + "x\n"},
        {"so does a long row after CR", "ab\r" + std::string(300, 'x'),
         "ab\n" + std::string(300, 'x') + "\n"},
    };
    fixtures::Issue issue;
    std::vector<std::string> contents;
    for (const Case& c : cases) {
        const int item = 6 + static_cast<int>(issue.extra.size());
        contents.push_back(fixtures::contentsLine(c.name, item));
        issue.extra.push_back(fixtures::crlfLines({c.line}));
    }
    issue.contents = fixtures::crlfLines(contents);
    fixtures::TempDir dir;
    const std::string file = fixtures::write(dir / "zp07.exe", issue.build()).string();
    const ToolRun html = zptool({"export", "html", file, "-o", (dir / "site").string()});
    ASSERT_EQ(html.code, 0) << html.err;
    const auto magazine = fixtures::openMagazine(issue);
    ArticleTextWriter writer(cp437());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int32_t item = 6 + static_cast<int32_t>(i);
        const std::string text = c.text + "\n";  // and the empty line after the CR LF
        const ToolRun cat = zptool({"cat", file, std::to_string(item)});
        EXPECT_EQ(cat.out, text);
        std::string grepped;
        writer.append(grepped, *magazine, item);
        EXPECT_EQ(grepped, text);
        EXPECT_EQ(articlePre(fixtures::fileContents(dir / "site" / (itemFileStem(item) + ".html"))),
                  text);
    }
}

// An issue whose articles use every code, TABs after markup, escapes, control
// glyphs, NULs, code page bytes and more lines than a page holds.
fixtures::Issue markupIssue() {
    fixtures::Issue issue;
    issue.fontBytes = testFont();
    issue.contents = fixtures::crlfLines({"`chNews`cn", fixtures::contentsLine(" Markup", 6),
                                          fixtures::contentsLine(" Pages \x82t\x82", 7),
                                          fixtures::contentsLine(" Flat", 8)});
    std::vector<std::string> pages;
    for (int i = 0; i < 47; ++i) {
        pages.push_back("Line\t" + std::to_string(i) + (i % 3 ? "\t`utab`u" : "\t`chhi`cn"));
    }
    issue.extra = {fixtures::crlfLines({"`chTitle`cn", "", "a\tb`cX\t`uc\td`u\te",
                                        std::string("nul\0byte\x01\x02\xe9", 11),
                                        "`c`ch `c\tE `c!uU`c!u", "ends with a TAB\t"}),
                   fixtures::crlfLines(pages), fixtures::text("no line ends at all")};
    return issue;
}

struct IssueUnderTest {
    const char* name;
    std::unique_ptr<Magazine> magazine;
};

std::vector<IssueUnderTest> issuesUnderTest() {
    std::vector<IssueUnderTest> issues;
    issues.push_back({"markup fixture", fixtures::openMagazine(markupIssue())});
    issues.push_back({"reader fixture", fixtures::openMagazine(fixtures::readerIssue())});
    const Result<Bytes> demo = readFile(ZP_DEMO_ISSUE);
    if (demo) issues.push_back({"demo", fixtures::openMagazine(*demo)});
    return issues;
}

// Every page of every article: the article screen's text area equals the
// background with the text's cells drawn at their columns, row by row.
TEST(ArticleText, EveryPageIsWhatTheArticleScreenDraws) {
    std::vector<IssueUnderTest> issues = issuesUnderTest();
    ASSERT_EQ(issues.size(), 3u) << "the demo issue " << ZP_DEMO_ISSUE << " is missing";
    Screen frame;
    for (IssueUnderTest& issue : issues) {
        Magazine& m = *issue.magazine;
        for (const int32_t item : contentsItems(m)) {
            if (slot_map::isPictureItem(item)) continue;
            SCOPED_TRACE(std::string(issue.name) + ", item " + std::to_string(item));
            const ArticleText text = articleText(m, item, cp437());
            TextBlock block(m.archive->slotData(item), m.archive->slotLength(item));
            EXPECT_EQ(text.lastPage,
                      page_layout::lastArticlePage(block.countLines(), m.linesPerColumn));
            size_t next = 0;
            for (int32_t page = 0; page <= text.lastPage; ++page) {
                frame.drawArticleScreen(m, &block, item, page);
                const std::vector<uint32_t> screen(frame.framebuffer.get(),
                                                   frame.framebuffer.get() + kScreenPixels);
                // No article: background, title and counter.
                frame.drawArticleScreen(m, nullptr, item, page);
                int32_t row = 0;
                for (; next < text.lines.size() && text.lines[next].page == page; ++next, ++row) {
                    drawCells(*m.font, frame.framebuffer.get(), m.textTop + 16 * row,
                              text.lines[next].cells, m.normalColour(), m.highlightColour());
                }
                const int64_t textArea = int64_t{m.textTop} * kScreenWidth;
                EXPECT_TRUE(std::equal(screen.begin() + textArea, screen.end(),
                                       frame.framebuffer.get() + textArea))
                    << "page " << page;
            }
            EXPECT_EQ(next, text.lines.size());
        }
    }
}

// grep's text, made without cells, is the text that export and cat print:
// for every article here and for articles of random bytes with every code.
TEST(ArticleText, GrepsWriterGivesTheSameText) {
    std::vector<IssueUnderTest> issues = issuesUnderTest();
    fixtures::Issue noise;
    std::mt19937 random(7);
    static constexpr char kAlphabet[] = "`chnu\t\r\n\0 x\x01\xdb";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);  // NUL inside, not the end
    for (int a = 0; a < 20; ++a) {
        std::string bytes;
        for (int i = 0; i < 400; ++i) bytes += alphabet[random() % alphabet.size()];
        noise.extra.push_back(fixtures::text(bytes));
    }
    std::vector<std::string> lines;
    for (int a = 0; a < 20; ++a) lines.push_back(fixtures::contentsLine("noise", 6 + a));
    noise.contents = fixtures::crlfLines(lines);
    issues.push_back({"random bytes", fixtures::openMagazine(noise)});
    ArticleTextWriter writer(cp437());
    for (IssueUnderTest& issue : issues) {
        for (const int32_t item : contentsItems(*issue.magazine)) {
            if (slot_map::isPictureItem(item)) continue;
            std::string text;
            writer.append(text, *issue.magazine, item);
            EXPECT_EQ(text, plainText(articleText(*issue.magazine, item, cp437())))
                << issue.name << ", item " << item;
        }
    }
}

TEST(ArticleText, TextTitleAndPagesOfTheMarkupFixture) {
    auto magazine = fixtures::openMagazine(markupIssue());
    EXPECT_EQ(contentsItems(*magazine), (std::vector<int32_t>{6, 7, 8}));

    const ArticleText markup = articleText(*magazine, 6, cp437());
    EXPECT_EQ(markup.title, "Markup");
    EXPECT_EQ(plainText(markup),
              "Title\n\na       bX      c       d       e\nnul byte\u263A\u263B\u0398\n"
              "`ch \u25CBE U\nends with a TAB\n\n");

    const ArticleText pages = articleText(*magazine, 7, cp437());
    EXPECT_EQ(pages.title, "Pages \u00E9t\u00E9");  // cut at 40 columns, blanks dropped
    ASSERT_EQ(pages.lines.size(), 48u);             // 47 lines and the empty one after
    EXPECT_EQ(pages.lastPage, 2);
    EXPECT_EQ(pages.lines[20].page, 0);
    EXPECT_EQ(pages.lines[21].page, 1);
    EXPECT_EQ(toUtf8(pages.lines[21].cells), "Line    21      hi");

    // The reader shows a text without CR LF as one empty line.
    EXPECT_EQ(plainText(articleText(*magazine, 8, cp437())), "\n");
    EXPECT_EQ(itemFileStem(8), "008-article");
    EXPECT_EQ(itemFileStem(511), "511-picture");
}

}  // namespace
