#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"
#include "magazine/article_text.h"
#include "tools/formats/picture_decoder.h"
#include "tools/support/result.h"

class Magazine;
class BitmapFont;

// Text for HTML: & < > " as references.
std::string escapeHtml(std::string_view text);

// What the HTML and EPUB editions make alike.

// The title as the title screen shows it, in UTF-8, without trailing spaces.
std::string titleText(Magazine& magazine, const CodePageTable& codePage);
// The issue's font as a TrueType web font: one em the 16-pixel cell.
Result<std::vector<uint8_t>> issueWebFont(const BitmapFont* font, const CodePageTable& codePage);
// A row as spans of equal look (classes h: highlight, u: underline, past: past
// the reader's 80 columns), as a link when `link` is given.
std::string rowHtml(const TextRow& row, const std::string& link = "");
// The GIF picture of `item` as an indexed PNG in the reader's colours, decoded
// as the reader decodes it (as far as it decodes: `damage` then says why it
// stopped, else is empty); the reason when no PNG could be written.
Result<std::vector<uint8_t>> picturePng(Magazine& magazine, int32_t item, PictureDecoder& gifs,
                                        std::string& damage);

// What an edition that stands on a site's shelf adds to its pages.
struct SiteLinks {
    // The shelf page, relative to the edition's folder.
    std::string shelf;
    // The issue in the browser reader (its address up to the issue and the
    // module), or empty when the site carries no reader. Article pages add
    // "&item=N&page=P" for the place they show.
    std::string reader;
    // The issue's title, as search results name it.
    std::string issueTitle;
    // The issue's EPUB in the edition's folder, which the contents page
    // offers; empty for none.
    std::string epub;
};

struct HtmlEditionOptions {
    // The issue as messages name it.
    std::string issue;
    // Where the files are written (an existing, empty folder).
    std::filesystem::path folder;
    std::string codepage = "auto";
    // The pages' language tag; when empty, defaultLanguage() of the issue.
    std::string lang;
    bool noSizeLimit = false;
    // Set for an edition on a site: every page links back to the shelf (and
    // to the reader), and the article pages are marked up for a search index.
    const SiteLinks* site = nullptr;
};

// An issue's static edition (zptool export html): index.html with the title
// picture and the contents, a page per article and per picture, and the
// issue's font as font.ttf. No scripts, nothing from elsewhere, relative links.
class HtmlEdition {
  public:
    // A GIF that does not decode is written as far as it decoded, with a
    // warning on `warnings`.
    HtmlEdition(const HtmlEditionOptions& options, Magazine& magazine, std::ostream& warnings);

    // Writes every file; stops with an error before the files would take more
    // than kOutputSizeFactor times the issue's size (unless noSizeLimit).
    Status write();

    // The title as the title screen shows it, in UTF-8, without trailing spaces.
    const std::string& issueTitle() const { return issueTitle_; }
    // The pages' language tag, as given or found.
    const std::string& language() const { return lang_; }

    struct Colours {
        std::string normal, highlight, background;
    };
    const Colours& colours() const { return colours_; }

  private:
    Status save(const std::string& name, const std::string& text);
    Status store(const std::string& name, std::span<const uint8_t> bytes);
    Status storePng(const std::string& name, const std::vector<uint8_t>& encoded);
    Status writeFont();
    Status writeIndex();
    Status writeArticle(size_t index);
    Status writePicture(size_t index);
    std::string page(const std::string& title, const std::string& body) const;
    std::string navigation(size_t index) const;
    std::string siteBar() const;

    const HtmlEditionOptions& options_;
    Magazine& magazine_;
    std::ostream& warnings_;
    const CodePageTable codePage_;
    Colours colours_;
    std::string issueTitle_;
    std::string lang_;
    std::vector<int32_t> items_;
    PictureDecoder gifs_{true};
    uint64_t allowed_ = 0;
    uint64_t written_ = 0;
};
