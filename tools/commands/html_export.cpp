// zptool export html: a static edition of an issue that a browser opens from
// file:// or any web server, without scripts or anything from elsewhere.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/page_layout.h"
#include "screens/gif_loader.h"
#include "screens/palette.h"
#include "screens/png_encoder.h"
#include "screens/screen.h"
#include "screens/screen_layout.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/picture_decoder.h"
#include "tools/formats/truetype_writer.h"
#include "tools/issue/background_colour.h"
#include "tools/support/file_io.h"
#include "tools/text/issue_text.h"

namespace fs = std::filesystem;

namespace {

struct HtmlOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "auto";
    std::string lang;
    bool force = false;
    bool noSizeLimit = false;
};

std::string escape(std::string_view text) {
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

std::string cssColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

// The issue's font as a web font: one em is the 16-pixel cell, so at 16px a
// line and 100% zoom the text shows the reader's glyphs pixel for pixel.
constexpr std::string_view kFontFamily = "ZP Issue";
constexpr std::string_view kFontFile = "font.ttf";

// The glyphs the issue holds, each at the character the export writes for its
// byte (bytes below 32 as the PC's symbols); a glyph the issue lacks is left
// out, so the browser's monospace font shows that character.
PixelFontSpec webFont(const BitmapFont* font, const CodePageTable& codePage) {
    PixelFontSpec spec{.family = std::string(kFontFamily), .glyphs = {}};
    if (!font || !font->glyphs) return spec;
    constexpr int kGlyphBytes = PixelGlyph::kHeight;
    for (int byte = 0; byte < 256 && (byte + 1) * kGlyphBytes <= font->glyphBytes; ++byte) {
        const char32_t c = codePage.toUnicode(static_cast<uint8_t>(byte));
        if (c == 0) continue;  // NUL reads as a space
        PixelGlyph glyph{.codePoint = c, .rows = {}};
        std::copy_n(font->glyphs + byte * kGlyphBytes, kGlyphBytes, glyph.rows.begin());
        spec.glyphs.push_back(glyph);
    }
    return spec;
}

struct Colours {
    std::string normal, highlight, background;
};

std::string page(const HtmlOptions& options, const Colours& colours, const std::string& title,
                 const std::string& body) {
    std::string lang = options.lang.empty() ? "" : " lang=\"" + escape(options.lang) + "\"";
    return "<!DOCTYPE html>\n<html" + lang +
           ">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           escape(title) +
           "</title>\n<style>\n"
           "@font-face { font-family: \"" +
           std::string(kFontFamily) + "\"; src: url(\"" + std::string(kFontFile) +
           "\") format(\"truetype\"); }\n"
           "body { background: " +
           colours.background + "; color: " + colours.normal + "; font-family: \"" +
           std::string(kFontFamily) +
           "\", monospace; font-size: 16px; margin: 1em; }\n"
           "a { color: " +
           colours.highlight +
           "; }\n"
           "pre { font-family: inherit; line-height: 16px; margin: 0; }\n"
           ".h { color: " +
           colours.highlight +
           "; }\n"
           ".u { text-decoration: underline; }\n"
           ".past { opacity: 0.6; }\n"
           ".page-mark { display: block; color: " +
           colours.highlight +
           "; opacity: 0.7; }\n"
           ".columns { display: flex; gap: 0; margin-bottom: 1em; }\n"
           ".columns pre { width: 40ch; }\n"
           ".columns a { color: inherit; }\n"
           "img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
           "</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

// A row as spans of equal look; the part past the reader's 80 columns marked.
std::string rowHtml(const TextRow& row, const std::string& link = "") {
    constexpr auto kShownColumns = static_cast<size_t>(screen_layout::kArticleColumns);
    std::string out;
    size_t i = 0;
    while (i < row.size()) {
        const TextCell& first = row[i];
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
        out += classes.empty() ? escape(run)
                               : "<span class=\"" + classes + "\">" + escape(run) + "</span>";
        i = j;
    }
    if (!link.empty()) return "<a href=\"" + link + "\">" + out + "</a>";
    return out;
}

std::string counter(int32_t page, int32_t last) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d/%03d", page, last);
    return text;
}

std::string itemPage(int32_t item) { return itemFileStem(item) + ".html"; }

std::string navigation(const std::vector<int32_t>& items, size_t index) {
    std::string out = "<nav>";
    if (index > 0)
        out += "<a rel=\"prev\" href=\"" + itemPage(items[index - 1]) + "\">Previous</a> | ";
    out += "<a href=\"index.html\">Contents</a>";
    if (index + 1 < items.size()) {
        out += " | <a rel=\"next\" href=\"" + itemPage(items[index + 1]) + "\">Next</a>";
    }
    return out + "</nav>\n";
}

class HtmlEdition {
  public:
    // A GIF that does not decode is written as far as it decoded, with a
    // warning on `warnings`.
    HtmlEdition(const HtmlOptions& options, Magazine& magazine, std::ostream& warnings)
        : options_(options),
          magazine_(magazine),
          warnings_(warnings),
          codePage_(codePageFor(options.codepage, *magazine.archive)) {
        colours_ = {cssColour(magazine.normalColour()), cssColour(magazine.highlightColour()),
                    cssColour(backgroundColour(*magazine.archive).rgb)};
        std::string title;
        for (const TextRow& row : layoutLine(magazine.title, codePage_)) title += toUtf8(row);
        title.erase(title.find_last_not_of(' ') + 1);
        issueTitle_ = title;
        items_ = contentsItems(magazine);
    }

    Status write() {
        const uint64_t issueBytes = static_cast<uint64_t>(magazine_.archive->ripper->fileSize);
        allowed_ = options_.noSizeLimit ? UINT64_MAX : kOutputSizeFactor * issueBytes;
        if (Status s = writeFont(); !s) return s;
        if (Status s = writeIndex(); !s) return s;
        for (size_t i = 0; i < items_.size(); ++i) {
            const Status s = slot_map::isPictureItem(items_[i]) ? writePicture(i) : writeArticle(i);
            if (!s) return s;
        }
        return {};
    }

  private:
    Status save(const std::string& name, const std::string& text) {
        return store(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }

    // Every file goes through here, counted against what the issue's size allows.
    Status store(const std::string& name, std::span<const uint8_t> bytes) {
        const fs::path path = fs::path(options_.folder) / name;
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

    Status storePng(const std::string& name, const std::vector<uint8_t>& encoded) {
        if (encoded.empty()) {
            return Error{(fs::path(options_.folder) / name).string() + ": cannot write PNG"};
        }
        return store(name, encoded);
    }

    Status writeFont() {
        const Result<std::vector<uint8_t>> font =
            writeTrueType(webFont(magazine_.font.get(), codePage_));
        if (!font)
            return Error{(fs::path(options_.folder) / kFontFile).string() + ": " + font.error()};
        return store(std::string(kFontFile), *font);
    }

    Status writeIndex() {
        Screen screen;
        screen.drawTitleScreen(magazine_);
        if (Status s =
                storePng("title.png", encodeRgbPng(screen.pixels(), kScreenWidth, kScreenHeight));
            !s) {
            return s;
        }
        std::string body = "<header>\n<img src=\"title.png\" width=\"640\" height=\"480\" alt=\"" +
                           escape("Title picture: " + issueTitle_) + "\">\n<h1>" +
                           escape(issueTitle_) + "</h1>\n</header>\n<main>\n";
        ContentsList& contents = *magazine_.contents;
        const int32_t perColumn = magazine_.linesPerColumn;
        const int32_t last = page_layout::lastContentsPage(contents.lineCount, perColumn);
        for (int32_t p = 0; p <= last && perColumn > 0; ++p) {
            body += "<section>\n<h2 class=\"page-mark\">Contents " + counter(p, last) +
                    "</h2>\n<div class=\"columns\">\n";
            for (int32_t column = 0; column < 2; ++column) {
                const int64_t first = page_layout::firstContentsLine(p, column, perColumn);
                if (first >= contents.lineCount) break;  // an empty right column
                body += "<pre>";
                for (int32_t k = 0; k < perColumn; ++k) {
                    const int64_t n = first + k;
                    if (n >= contents.lineCount) break;
                    const auto line = static_cast<int32_t>(n);
                    const int32_t item = contents.itemNumber(line);
                    TextRow row = contentsRow(magazine_, line, codePage_);
                    // The padding before the item number is no part of the link.
                    while (!row.empty() && row.back().c == U' ' && !row.back().underline) {
                        row.pop_back();
                    }
                    body += rowHtml(row, item != 0 ? itemPage(item) : "") + "\n";
                }
                body += "</pre>\n";
            }
            body += "</div>\n</section>\n";
        }
        body += "</main>\n";
        return save("index.html", page(options_, colours_, issueTitle_, body));
    }

    Status writeArticle(size_t index) {
        const int32_t item = items_[index];
        const ArticleText article = articleText(magazine_, item, codePage_);
        std::string body = navigation(items_, index) + "<main>\n<h1>" + escape(article.title) +
                           "</h1>\n<pre id=\"article\">";
        int32_t shownPage = -1;
        for (const ArticleLine& line : article.lines) {
            if (line.page != shownPage) {
                shownPage = line.page;
                body += "<span class=\"page-mark\">Page " + counter(line.page, article.lastPage) +
                        "\n</span>";
            }
            body += rowHtml(line.cells) + "\n";
        }
        body += "</pre>\n</main>\n" + navigation(items_, index);
        return save(itemPage(item), page(options_, colours_, article.title, body));
    }

    Status writePicture(size_t index) {
        const int32_t item = items_[index];
        // Decoded as the reader decodes, but into zeroed buffers; once for all
        // the items on the same bytes.
        const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
        const DecodedPicture& decoded =
            gifs_.decode(magazine_.archive->slotData(slot), magazine_.archive->slotLength(slot));
        std::vector<uint8_t> picture(kPictureBytes);
        decoded.copyTo(picture.data());
        const std::array<uint8_t, kPaletteBytes>& palette = decoded.palette;
        if (!decoded.decoding.ok) {
            warnings_ << "zptool: warning: slot " << slot << ": " << decoded.decoding.reason
                      << " (the GIF picture of item " << item << ")\n";
        }
        std::array<uint8_t, kPaletteBytes> rgb{};
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = paletteColour(palette.data() + 3 * i);
            rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
            rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
            rgb[3 * i + 2] = static_cast<uint8_t>(colour);
        }
        const std::string png = itemFileStem(item) + ".png";
        std::string failure;
        const std::vector<uint8_t> encoded =
            encodeIndexedPng(picture, kScreenWidth, kScreenHeight, rgb, &failure);
        if (encoded.empty() && !failure.empty()) {
            return Error{(fs::path(options_.folder) / png).string() + ": " + failure};
        }
        if (Status s = storePng(png, encoded); !s) return s;
        const std::string title = itemTitle(magazine_, item, codePage_);
        const std::string body =
            navigation(items_, index) + "<main>\n<h1>" + escape(title) + "</h1>\n<img src=\"" +
            png + "\" width=\"640\" height=\"480\" alt=\"" + escape("Picture: " + title) +
            "\">\n</main>\n" + navigation(items_, index);
        return save(itemPage(item), page(options_, colours_, title, body));
    }

    const HtmlOptions& options_;
    Magazine& magazine_;
    std::ostream& warnings_;
    const CodePageTable codePage_;
    Colours colours_;
    std::string issueTitle_;
    std::vector<int32_t> items_;
    PictureDecoder gifs_{true};
    uint64_t allowed_ = 0;
    uint64_t written_ = 0;
};

void runExportHtml(const HtmlOptions& options, CommandContext& context) {
    const std::unique_ptr<Magazine> magazine = openMagazineOrFail(options.issue, context);
    if (!magazine || !isIssueOrFail(*magazine->archive, options.issue, context)) return;
    std::optional<OutputFolder> output =
        prepareOutputFolderOrFail(options.folder, options.force, "export html", context);
    if (!output) return;
    HtmlOptions written = options;
    written.folder = output->path().string();
    HtmlEdition edition(written, *magazine, context.err);
    if (const Status s = edition.write(); !s) {
        context.fail(output->shown(s.error()));
        return;
    }
    commitOrFail(*output, options.folder, context);
}

}  // namespace

void setUpExportHtmlCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<HtmlOptions>();
    command.footer(
        "Writes index.html (the title picture, the title and the contents pages as the\n"
        "reader lays them out, each item a link), NNN-article.html for every article\n"
        "(its text in the issue's colours, the reader's page breaks marked),\n"
        "NNN-picture.html with NNN-picture.png for every GIF item, and font.ttf, the\n"
        "issue's font as a web font that the pages draw their text with (16 pixels a\n"
        "line: at 100% zoom, the reader's glyphs). No scripts, no external resources,\n"
        "relative links only. Stops with an error before the files would take more\n"
        "than 16 times the issue's size (--no-size-limit).");
    command.argument("ISSUE", options->issue, kIssueArgumentHelp);
    command.required("-o,--output", options->folder,
                     "The folder to write (created if missing; must be empty)");
    command.flag("--force", options->force, kForceFolderHelp);
    addCodepageOption(command, options->codepage);
    command.option("--lang", options->lang, "The pages' language tag (e.g. hu); none by default");
    command.flag("--no-size-limit", options->noSizeLimit,
                 "Write the files even when they would take more than 16 times the "
                 "issue's size (many items on the same bytes)");
    command.onRun([options, &context] { runExportHtml(*options, context); });
}
