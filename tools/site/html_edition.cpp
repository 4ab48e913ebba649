/*
 * Writes one issue as a folder of linked static pages with its font and pictures. The constructor
 * works out the colours, title, item list and language that the pages share; write() then sets the
 * byte allowance and makes the font, the contents page and one page per item, in that order. Page
 * bodies are built as strings, wrapped by page() and passed through save() to store(), where
 * pictures and the font arrive too, so the size limit is checked in one place. The first error
 * ends the run.
 */
#include "tools/site/html_edition.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "screens/palette.h"
#include "screens/png_encoder.h"
#include "screens/screen.h"
#include "screens/screen_layout.h"
#include "tools/commands/command.h"
#include "tools/formats/truetype_writer.h"
#include "tools/issue/background_colour.h"
#include "tools/support/file_io.h"
#include "tools/support/zptool_diagnostics.h"
#include "tools/text/content_language.h"
#include "tools/text/issue_text.h"

namespace fs = std::filesystem;

namespace {

// The mask keeps the number to six hex digits, so with the '#' and the ending NUL it fills the
// eight bytes exactly: 0x0000AA gives "#0000aa".
std::string cssColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

// The issue's font as a web font: one em is the 16-pixel cell, so at 16px a
// line and 100% zoom the text shows the reader's glyphs pixel for pixel.
constexpr std::string_view kFontFamily = "ZP Issue";
// Both the name the font is stored under and the relative URL in each page's style sheet, so the
// two cannot drift apart.
constexpr std::string_view kFontFile = "font.ttf";

}  // namespace

// The glyphs the issue holds, each at the character the export writes for its
// byte (bytes below 32 as the PC's symbols); a glyph the issue lacks is left
// out, so the browser's monospace font shows that character.
Result<std::vector<uint8_t>> issueWebFont(const BitmapFont* font, const CodePageTable& codePage) {
    // Without a bitmap font the glyph list stays empty and the writer is still called, so callers
    // handle one kind of result.
    PixelFontSpec spec{.family = std::string(kFontFamily), .glyphs = {}};
    if (!font || !font->glyphs) return writeTrueType(spec);
    constexpr int kGlyphBytes = PixelGlyph::kHeight;
    // Only whole glyphs are read, one byte per pixel row. With 16 rows, a font of 100 bytes gives
    // glyphs 0 to 5, and the last four bytes are left alone.
    for (int byte = 0; byte < 256 && (byte + 1) * kGlyphBytes <= font->glyphBytes; ++byte) {
        const char32_t c = codePage.toUnicode(static_cast<uint8_t>(byte));
        if (c == 0) continue;  // NUL reads as a space
        PixelGlyph glyph{.codePoint = c, .rows = {}};
        std::copy_n(font->glyphs + byte * kGlyphBytes, kGlyphBytes, glyph.rows.begin());
        spec.glyphs.push_back(glyph);
    }
    return writeTrueType(spec);
}

// Cuts the row into runs of cells that look alike and wraps a run in a span only when it has a
// class. The inner loop compares cell i with itself first, so each pass takes at least one cell
// and the outer loop ends. The cell text is escaped here but `link` is not, so callers pass one
// that is ready for an attribute.
std::string rowHtml(const TextRow& row, const std::string& link) {
    constexpr auto kShownColumns = static_cast<size_t>(screen_layout::kArticleColumns);
    std::string out;
    size_t i = 0;
    while (i < row.size()) {
        const TextCell& first = row[i];
        // Column 80 ends a run even where the look stays the same: a plain row of 90 cells becomes
        // 80 bare characters and a "past" span of 10.
        const bool past = i >= kShownColumns;
        std::string run;
        size_t j = i;
        for (; j < row.size(); ++j) {
            const TextCell& cell = row[j];
            if (cell.highlight != first.highlight || cell.underline != first.underline ||
                (j >= kShownColumns) != past) {
                break;
            }
            appendUtf8(run, cell.c);
        }
        std::string classes;
        if (first.highlight) classes += "h";
        if (first.underline) classes += classes.empty() ? "u" : " u";
        if (past) classes += classes.empty() ? "past" : " past";
        out += classes.empty() ? escapeHtml(run)
                               : "<span class=\"" + classes + "\">" + escapeHtml(run) + "</span>";
        i = j;
    }
    if (!link.empty()) return "<a href=\"" + link + "\">" + out + "</a>";
    return out;
}

std::string titleText(Magazine& magazine, const CodePageTable& codePage) {
    std::string title;
    for (const TextRow& row : layoutLine(magazine.title, codePage)) title += toUtf8(row);
    // For a title that is empty or all spaces the search returns npos, and npos + 1 wraps to 0, so
    // the whole string is erased as it should be.
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

// Decodes the item's slot, converts its palette and encodes the pixels as PNG. Damage and failure
// are separate: a GIF that breaks off midway sets `damage` and still returns a picture, while an
// error means that there is no PNG at all.
Result<std::vector<uint8_t>> picturePng(Magazine& magazine, int32_t item, PictureDecoder& gifs,
                                        std::string& damage) {
    // Decoded as the reader decodes, but into zeroed buffers; once for all
    // the items on the same bytes.
    const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
    const DecodedPicture& decoded =
        gifs.decode(magazine.archive->slotData(slot), magazine.archive->slotLength(slot));
    std::vector<uint8_t> picture(kPictureBytes);
    decoded.copyTo(picture.data());
    const std::array<uint8_t, kPaletteBytes>& palette = decoded.palette;
    // Cleared on every call, so that a string the caller uses again does not carry the last
    // picture's damage over to a sound one.
    damage.clear();
    if (!decoded.decoding.ok) {
        damage = "slot " + std::to_string(slot) + ": " + decoded.decoding.reason +
                 " (the GIF picture of item " + std::to_string(item) + ")";
    }
    std::array<uint8_t, kPaletteBytes> rgb{};
    for (int i = 0; i < 256; ++i) {
        // Each palette entry takes three bytes, and the colour comes back as one number with red
        // highest: 0x55AAFF is stored as 0x55, 0xAA, 0xFF.
        const uint32_t colour = paletteColour(palette.data() + 3 * i);
        rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(colour);
    }
    std::string failure;
    std::vector<uint8_t> encoded =
        encodeIndexedPng(picture, kScreenWidth, kScreenHeight, rgb, &failure);
    // The encoder signals failure with an empty vector; the general message stands in when it gave
    // no reason.
    if (encoded.empty()) return Error{failure.empty() ? "cannot write PNG" : failure};
    return encoded;
}

namespace {

// Pads both numbers to at least three digits, so page 7 of 42 reads "007/042". Larger numbers just
// grow, and 32 bytes hold any two int32_t values with the slash.
std::string counter(int32_t page, int32_t last) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d/%03d", page, last);
    return text;
}

// Links and saved files both take their name from here, which keeps every link pointing at the
// page that is written.
std::string itemPage(int32_t item) { return itemFileStem(item) + ".html"; }

// Where the reader opens at an item's page.
std::string readerPlace(const SiteLinks& site, int32_t item, int32_t page) {
    // The parameters start with '&' because the reader address already carries a query. The result
    // is not escaped: callers pass it through escapeHtml before it goes into an href.
    return site.reader + "&item=" + std::to_string(item) + "&page=" + std::to_string(page);
}

}  // namespace

// Working byte by byte is right for UTF-8, since every byte of a multi-byte character is above the
// ASCII range. The apostrophe is left as it is, so attribute values made with this must stand in
// double quotes.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The options, the magazine and the warning stream are kept as references and must outlive this
// object. The code page is settled in the initialiser list because the title and the default
// language below are both read through it.
HtmlEdition::HtmlEdition(const HtmlEditionOptions& options, Magazine& magazine,
                         std::ostream& warnings)
    : options_(options),
      magazine_(magazine),
      warnings_(warnings),
      codePage_(codePageFor(options.codepage, *magazine.archive)) {
    colours_ = {cssColour(magazine.normalColour()), cssColour(magazine.highlightColour()),
                cssColour(backgroundColour(*magazine.archive).rgb)};
    issueTitle_ = titleText(magazine, codePage_);
    items_ = contentsItems(magazine);
    lang_ = options.lang.empty() ? defaultLanguage(magazine, codePage_) : options.lang;
}

Status HtmlEdition::write() {
    const uint64_t issueBytes = static_cast<uint64_t>(magazine_.archive->ripper->fileSize);
    // This must come before the first store(): allowed_ starts at 0, which would refuse any file
    // that is not empty. UINT64_MAX in effect lifts the limit.
    allowed_ = options_.noSizeLimit ? UINT64_MAX : kOutputSizeFactor * issueBytes;
    if (Status s = writeFont(); !s) return s;
    if (Status s = writeIndex(); !s) return s;
    // Pages follow the order of the contents, which is also the order the Previous and Next links
    // walk. An error leaves the files written so far in the folder.
    for (size_t i = 0; i < items_.size(); ++i) {
        const Status s = slot_map::isPictureItem(items_[i]) ? writePicture(i) : writeArticle(i);
        if (!s) return s;
    }
    return {};
}

// Escapes the title and language, but inserts `body` as finished HTML, so whoever builds the body
// escapes its text. The 16px line height matches the font size, so glyph rows meet without gaps,
// and 40ch gives each contents column half of the 80-column screen.
std::string HtmlEdition::page(const std::string& title, const std::string& body) const {
    return "<!DOCTYPE html>\n<html lang=\"" + escapeHtml(lang_) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           escapeHtml(title) +
           "</title>\n<style>\n"
           "@font-face { font-family: \"" +
           std::string(kFontFamily) + "\"; src: url(\"" + std::string(kFontFile) +
           "\") format(\"truetype\"); }\n"
           "body { background: " +
           colours_.background + "; color: " + colours_.normal + "; font-family: \"" +
           std::string(kFontFamily) +
           "\", monospace; font-size: 16px; margin: 1em; }\n"
           "a { color: " +
           colours_.highlight +
           "; }\n"
           "pre { font-family: inherit; line-height: 16px; margin: 0; }\n"
           ".h { color: " +
           colours_.highlight +
           "; }\n"
           ".u { text-decoration: underline; }\n"
           ".past { opacity: 0.6; }\n"
           ".page-mark { display: block; color: " +
           colours_.highlight +
           "; opacity: 0.7; }\n"
           ".columns { display: flex; gap: 0; margin-bottom: 1em; }\n"
           ".columns pre { width: 40ch; }\n"
           ".columns a { color: inherit; }\n"
           "img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
           "</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

// `index` is a position in items_, not an item number. Of three items, the first gets Contents and
// Next, the middle one all three links, and the last Previous and Contents.
std::string HtmlEdition::navigation(size_t index) const {
    std::string out = "<nav>";
    if (index > 0)
        out += "<a rel=\"prev\" href=\"" + itemPage(items_[index - 1]) + "\">Previous</a> | ";
    out += "<a href=\"index.html\">Contents</a>";
    if (index + 1 < items_.size()) {
        out += " | <a rel=\"next\" href=\"" + itemPage(items_[index + 1]) + "\">Next</a>";
    }
    return out + "</nav>\n";
}

// On a site: the way back to the shelf, and the issue's name for search results.
std::string HtmlEdition::siteBar() const {
    // Off a site this is an empty string, so the page writers can put it in front without asking.
    if (!options_.site) return {};
    const SiteLinks& site = *options_.site;
    return "<nav class=\"site\"><a href=\"" + escapeHtml(site.shelf) +
           "\">Shelf</a> | <span data-pagefind-meta=\"issue\">" + escapeHtml(site.issueTitle) +
           "</span></nav>\n";
}

Status HtmlEdition::save(const std::string& name, const std::string& text) {
    // The span only views the string's bytes, which live until the call returns.
    return store(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Every file goes through here, counted against what the issue's size allows.
Status HtmlEdition::store(const std::string& name, std::span<const uint8_t> bytes) {
    const fs::path path = options_.folder / name;
    // Comparing with what is left, rather than adding to written_, avoids overflow, and the min()
    // keeps the subtraction from wrapping below zero. With 1000 bytes allowed and 900 written, a
    // file of 100 passes and one of 101 is refused before anything of it reaches the disk.
    if (bytes.size() > allowed_ - std::min(written_, allowed_)) {
        return Error{options_.issue + ": would write more than " + std::to_string(allowed_) +
                     " bytes, " + std::to_string(kOutputSizeFactor) +
                     " times its size (many items on the same bytes; --no-size-limit writes "
                     "them all the same)"};
    }
    written_ += bytes.size();
    const Status s = writeFile(path, bytes);
    if (!s) return Error{path.string() + ": " + s.error()};
    return {};
}

Status HtmlEdition::storePng(const std::string& name, const std::vector<uint8_t>& encoded) {
    // An empty vector means that encoding failed; caught here, it cannot become a PNG file of no
    // bytes.
    if (encoded.empty()) return Error{(options_.folder / name).string() + ": cannot write PNG"};
    return store(name, encoded);
}

Status HtmlEdition::writeFont() {
    const Result<std::vector<uint8_t>> font = issueWebFont(magazine_.font.get(), codePage_);
    if (!font) return Error{(options_.folder / kFontFile).string() + ": " + font.error()};
    return store(std::string(kFontFile), *font);
}

// Stores the title picture first, then builds index.html: links to the reader and the EPUB where
// the site has them, the header, and one section per contents page with up to two columns.
Status HtmlEdition::writeIndex() {
    Screen screen;
    screen.drawTitleScreen(magazine_);
    if (Status s =
            storePng("title.png", encodeRgbPng(screen.pixels(), kScreenWidth, kScreenHeight));
        !s) {
        return s;
    }
    std::string body = siteBar();
    if (options_.site && !options_.site->reader.empty()) {
        body += "<p><a href=\"" + escapeHtml(options_.site->reader) +
                "\">Read it in the reader</a></p>\n";
    }
    if (options_.site && !options_.site->epub.empty()) {
        body += "<p><a href=\"" + escapeHtml(options_.site->epub) +
                "\" type=\"application/epub+zip\">The EPUB, for reading apps</a></p>\n";
    }
    body += "<header>\n<img src=\"title.png\" width=\"640\" height=\"480\" alt=\"" +
            escapeHtml("Title picture: " + issueTitle_) + "\">\n<h1>" + escapeHtml(issueTitle_) +
            "</h1>\n</header>\n<main>\n";
    ContentsList& contents = *magazine_.contents;
    const int32_t perColumn = magazine_.linesPerColumn;
    const int32_t last = page_layout::lastContentsPage(contents.lineCount, perColumn);
    // `last` is itself a page, hence the <=. A column height of zero or less gives no sections,
    // but the header and closing tags are still written.
    for (int32_t p = 0; p <= last && perColumn > 0; ++p) {
        body += "<section>\n<h2 class=\"page-mark\">Contents " + counter(p, last) +
                "</h2>\n<div class=\"columns\">\n";
        for (int32_t column = 0; column < 2; ++column) {
            const int64_t first = page_layout::firstContentsLine(p, column, perColumn);
            if (first >= contents.lineCount) break;  // an empty right column
            body += "<pre>";
            for (int32_t k = 0; k < perColumn; ++k) {
                // The sum is kept in 64 bits and narrowed only once it is known to lie below
                // lineCount.
                const int64_t n = first + k;
                if (n >= contents.lineCount) break;
                const auto line = static_cast<int32_t>(n);
                // Item 0 marks a line that leads nowhere; it gets an empty link below and so stays
                // plain text.
                const int32_t item = contents.itemNumber(line);
                TextRow row = contentsRow(magazine_, line, codePage_);
                // The padding before the item number is no part of the link.
                while (!row.empty() && row.back().c == U' ' && !row.back().underline) {
                    row.pop_back();
                }
                // The newline is written for an empty row too, so that the rows below it keep
                // their place in the column.
                body += rowHtml(row, item != 0 ? itemPage(item) : "") + "\n";
            }
            body += "</pre>\n";
        }
        body += "</div>\n</section>\n";
    }
    body += "</main>\n";
    return save("index.html", page(issueTitle_, body));
}

// Builds the article as one <pre>, with a mark wherever the reader would start a new page. The
// navigation stands both above and below the text.
Status HtmlEdition::writeArticle(size_t index) {
    const int32_t item = items_[index];
    const ArticleText article = articleText(magazine_, item, codePage_);
    const SiteLinks* site = options_.site;
    const bool inReader = site && !site->reader.empty();
    // On a site the article is what the search index holds: its text and title,
    // without the page marks.
    std::string body =
        siteBar() + navigation(index) +
        (site ? "<main data-pagefind-body>\n<h1 data-pagefind-meta=\"title\">" : "<main>\n<h1>") +
        escapeHtml(article.title) + "</h1>\n";
    if (inReader) {
        body += "<p data-pagefind-ignore><a href=\"" + escapeHtml(readerPlace(*site, item, 0)) +
                "\">Read it in the reader</a></p>\n";
    }
    body += "<pre id=\"article\">";
    // No page has this number, so the first line always gets a mark, even on page 0. Lines on
    // pages 0, 0 and 1 give marks before the first and the third.
    int32_t shownPage = -1;
    for (const ArticleLine& line : article.lines) {
        if (line.page != shownPage) {
            shownPage = line.page;
            const std::string mark = "Page " + counter(line.page, article.lastPage);
            if (inReader) {
                body += "<a class=\"page-mark\" data-pagefind-ignore href=\"" +
                        escapeHtml(readerPlace(*site, item, line.page)) + "\">" + mark + "\n</a>";
            } else {
                // The explicit std::string is needed because the next operand is a plain character
                // pointer, and two of those cannot be added.
                body += std::string("<span class=\"page-mark\"") +
                        (site ? " data-pagefind-ignore" : "") + ">" + mark + "\n</span>";
            }
        }
        body += rowHtml(line.cells) + "\n";
    }
    body += "</pre>\n</main>\n" + navigation(index);
    return save(itemPage(item), page(article.title, body));
}

// Stores the PNG before the page that shows it, so a failed picture never leaves a page with a
// broken image.
Status HtmlEdition::writePicture(size_t index) {
    const int32_t item = items_[index];
    const std::string png = itemFileStem(item) + ".png";
    std::string damage;
    const Result<std::vector<uint8_t>> encoded = picturePng(magazine_, item, gifs_, damage);
    // Reported before the error check, so the reason the GIF stopped decoding is heard even when
    // no PNG could be made.
    if (!damage.empty()) zptoolDiagnostics(warnings_).warning(damage);
    if (!encoded) return Error{(options_.folder / png).string() + ": " + encoded.error()};
    if (Status s = storePng(png, *encoded); !s) return s;
    const std::string title = itemTitle(magazine_, item, codePage_);
    std::string body =
        siteBar() + navigation(index) + "<main>\n<h1>" + escapeHtml(title) + "</h1>\n";
    if (options_.site && !options_.site->reader.empty()) {
        // A picture has no pages of its own to point to, so the link opens at page 0.
        body += "<p><a href=\"" + escapeHtml(readerPlace(*options_.site, item, 0)) +
                "\">Read it in the reader</a></p>\n";
    }
    body += "<img src=\"" + png + "\" width=\"640\" height=\"480\" alt=\"" +
            escapeHtml("Picture: " + title) + "\">\n</main>\n" + navigation(index);
    return save(itemPage(item), page(title, body));
}
