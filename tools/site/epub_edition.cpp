/*
 * Turns a Magazine into an EPUB 3 book. The constructor settles the title, identifier, language
 * and item list; build then writes the fixed entries, the cover, the font and style sheet, one
 * page per item, the navigation and last the package document. Along the way it fills spine_ with
 * the pages in reading order and pictureFiles_ with the PNG of each slot, and the last two
 * documents draw on these. Entries pass through add, which enforces the size limit.
 */
#include "tools/site/epub_edition.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>
#include <ostream>
#include <set>
#include <span>

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "screens/png_encoder.h"
#include "screens/screen.h"
#include "tools/commands/command.h"
#include "tools/site/html_edition.h"
#include "tools/support/zptool_diagnostics.h"
#include "tools/text/content_language.h"
#include "tools/text/issue_text.h"

namespace {

// The package's files lie in one folder beside META-INF.
constexpr char kFolder[] = "EPUB/";
constexpr char kCoverImage[] = "title.png";
constexpr char kCoverPage[] = "cover.xhtml";
constexpr char kNavigation[] = "nav.xhtml";
constexpr char kStyleSheet[] = "style.css";
// kCss names this file in its src, so the two must change together.
constexpr char kEpubFont[] = "font.ttf";

// 6ba7b811-9dad-11d1-80b4-00c04fd430c8, the URL namespace of RFC 4122.
constexpr std::array<uint8_t, 16> kUrlNamespace = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                   0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

// The issue's font first, the reading system's monospace after it; sizes are
// left to the reader. A highlight is bold rather than the issue's colour,
// which night and sepia modes would fight with.
constexpr char kCss[] =
    "@font-face { font-family: \"ZP Issue\"; src: url(\"font.ttf\"); }\n"
    "body { font-family: \"ZP Issue\", monospace; }\n"
    "h1 { font-size: 1.2em; }\n"
    "pre { font-family: inherit; white-space: pre-wrap; overflow-wrap: break-word; "
    "margin: 0; }\n"
    ".h { font-weight: bold; }\n"
    ".u { text-decoration: underline; }\n"
    ".past { opacity: 0.7; }\n"
    ".picture, .cover { margin: 0; text-align: center; }\n"
    ".picture img, .cover img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
    ".cover img { max-height: 95vh; }\n"
    "nav ol { list-style: none; }\n";

// The full-path must stay equal to kFolder plus the name build gives the package document, or a
// reading system finds no book.
constexpr char kContainer[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

// Strips spaces only. In a text of nothing but spaces the first search gives npos, and npos + 1
// wraps to 0, so all of it is erased; min then keeps the second erase within the empty string.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

// Gives the same id for the same href, which the spine's idref values rely on to match the
// manifest. nav.xhtml becomes f-nav-xhtml; the prefix keeps the id a valid XML name even when the
// file name starts with a digit.
std::string manifestId(const std::string& href) {
    std::string id = "f-" + href;
    for (char& c : id) {
        if (c == '.') c = '-';
    }
    return id;
}

}  // namespace

// The code pages' tables map every byte to a character XML takes; a
// control character all the same would make the document unreadable.
std::string escapeXml(std::string_view text) {
    std::string out = escapeHtml(text);
    for (char& c : out) {
        // The cast matters: where char is signed, the bytes of a multi-byte UTF-8 character are
        // negative and would be blanked too. Newline and tab stay, a carriage return becomes a
        // space.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') c = ' ';
    }
    return out;
}

// Splits the count into a UTC day and the time within it: 90061 is one day, one hour, one minute
// and one second, so it gives 1970-01-02T01:01:01Z.
std::string isoTime(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// Null gives the default time; an empty text, a sign, a space or a number past kLast is an error.
Result<int64_t> editionTime(const char* sourceDateEpoch) {
    if (!sourceDateEpoch) return kDefaultEditionTime;
    const std::string_view text = sourceDateEpoch;
    // 9999-12-31T23:59:59Z, the last time dcterms:modified can write.
    constexpr int64_t kLast = 253402300799;
    int64_t seconds = 0;
    // kLast has 12 digits, so a longer text is refused before its value is added up, and twelve
    // digits cannot overflow 64 bits. Leading zeros count towards the 12.
    bool valid = !text.empty() && text.size() <= 12;
    for (const char c : text) {
        if (c < '0' || c > '9') valid = false;
        if (valid) seconds = seconds * 10 + (c - '0');
    }
    if (!valid || seconds > kLast) {
        return Error{"SOURCE_DATE_EPOCH: not a count of seconds since 1970 up to the year 9999: " +
                     std::string(text.substr(0, 40))};
    }
    return seconds;
}

// Hashes the namespace followed by the name with SHA-1 and keeps the first 16 of the 20 bytes.
// Equal names give equal identifiers.
std::string uuidV5UrlUrn(std::string_view name) {
    std::vector<uint8_t> input(kUrlNamespace.begin(), kUrlNamespace.end());
    input.insert(input.end(), name.begin(), name.end());
    const Sha1Digest hash = sha1(input);
    std::array<uint8_t, 16> uuid{};
    std::copy_n(hash.begin(), 16, uuid.begin());
    // The high bits of two bytes are overwritten with the version, 5, and the variant: 0xAB in
    // byte 6 becomes 0x5B, and 0xFF in byte 8 becomes 0xBF.
    uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x50);
    uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);
    const std::string hex = hexDigits(uuid);
    return "urn:uuid:" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

// The identifier comes from the digest of the issue alone, so a new edition of the same issue
// keeps it whatever the options. codePage_ is set before the body runs, which needs it for the
// title and the default language.
EpubEdition::EpubEdition(const EpubEditionOptions& options, Magazine& magazine,
                         const Sha256Digest& issueDigest, std::ostream& warnings)
    : options_(options),
      magazine_(magazine),
      warnings_(warnings),
      codePage_(codePageFor(options.codepage, *magazine.archive)) {
    title_ = trimmed(titleText(magazine, codePage_));
    if (title_.empty()) title_ = options.sourceName;
    identifier_ = uuidV5UrlUrn(hexDigits(issueDigest));
    items_ = contentsItems(magazine);
    lang_ = options.lang.empty() ? defaultLanguage(magazine, codePage_) : options.lang;
}

// Needs the zip_ and allowed_ that build sets. The limit is checked after the entry is in, so the
// archive may pass it by one entry, but the error ends build before the next.
Status EpubEdition::add(const std::string& name, std::span<const uint8_t> bytes,
                        ZipWriter::Method method) {
    if (Status s = zip_->add(name, bytes, method); !s) return s;
    if (zip_->size() > allowed_) {
        return Error{options_.issue + ": would write more than " + std::to_string(allowed_) +
                     " bytes, " + std::to_string(kOutputSizeFactor) +
                     " times its size (many items on the same bytes; --no-size-limit writes "
                     "them all the same)"};
    }
    return {};
}

Status EpubEdition::addText(const std::string& name, const std::string& text) {
    return add(kFolder + name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
               ZipWriter::Method::Deflated);
}

// Wraps a finished body in the page head. The title and language are escaped here; body is markup,
// its own tags included, and goes in as it is, so its maker must have escaped it.
std::string EpubEdition::xhtml(const std::string& title, const std::string& body) const {
    const std::string lang = escapeXml(lang_);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"" +
           lang + "\" lang=\"" + lang + "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
           escapeXml(title) + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
           kStyleSheet + "\"/>\n</head>\n" + body + "</html>\n";
}

// Order matters: mimetype must be the first entry, and the navigation and package documents come
// last because they list what the steps before them added. The first failure ends the build with
// its error.
Result<std::vector<uint8_t>> EpubEdition::build() {
    const uint64_t issueBytes = static_cast<uint64_t>(magazine_.archive->ripper->fileSize);
    allowed_ = options_.noSizeLimit ? std::numeric_limits<uint64_t>::max()
                                    : kOutputSizeFactor * issueBytes;
    zip_.emplace(options_.modified);
    // Starts afresh, so a second call does not list pages and pictures twice.
    spine_.clear();
    pictureFiles_.clear();
    damaged_.clear();
    // The first entry, stored, no extra field: what a reading system reads the
    // file's type from, at a fixed offset.
    const std::string mimetype = "application/epub+zip";
    if (Status s =
            add("mimetype", {reinterpret_cast<const uint8_t*>(mimetype.data()), mimetype.size()},
                ZipWriter::Method::Stored);
        !s) {
        return Error{s.error()};
    }
    // sizeof counts the string's closing zero byte, which must not end up in the XML.
    if (Status s = add("META-INF/container.xml",
                       {reinterpret_cast<const uint8_t*>(kContainer), sizeof kContainer - 1},
                       ZipWriter::Method::Deflated);
        !s) {
        return Error{s.error()};
    }

    Screen screen;
    screen.drawTitleScreen(magazine_);
    const std::vector<uint8_t> cover = encodeRgbPng(screen.pixels(), kScreenWidth, kScreenHeight);
    if (cover.empty()) return Error{options_.issue + ": cannot write the cover's PNG"};
    if (Status s = add(std::string(kFolder) + kCoverImage, cover, ZipWriter::Method::Stored); !s) {
        return Error{s.error()};
    }
    // Item 0 marks the cover, and it must be the first in the spine: navigationDocument tells it
    // from the issue's items by both.
    spine_.push_back({.item = 0, .href = kCoverPage, .title = title_});
    const std::string coverBody =
        "<body epub:type=\"cover\">\n<section class=\"cover\">\n<img src=\"" +
        std::string(kCoverImage) + "\" alt=\"" + escapeXml(title_) + "\"/>\n</section>\n</body>\n";
    if (Status s = addText(kCoverPage, xhtml(title_, coverBody)); !s) return Error{s.error()};

    const Result<std::vector<uint8_t>> font = issueWebFont(magazine_.font.get(), codePage_);
    if (!font) return Error{options_.issue + ": the web font: " + font.error()};
    if (Status s = add(std::string(kFolder) + kEpubFont, *font, ZipWriter::Method::Deflated); !s) {
        return Error{s.error()};
    }
    if (Status s = addText(kStyleSheet, kCss); !s) return Error{s.error()};

    // The order of items_ becomes the reading order. A page enters the spine here only after it
    // was added, under the file name it was written with.
    for (const int32_t item : items_) {
        std::string title = itemTitle(magazine_, item, codePage_);
        if (title.empty()) title = "Item " + std::to_string(item);
        Status s = slot_map::isPictureItem(item)
                       ? addPicture(item, title)
                       : addText(itemFileStem(item) + ".xhtml", articleDocument(item, title));
        if (!s) return Error{s.error()};
        spine_.push_back({.item = item, .href = itemFileStem(item) + ".xhtml", .title = title});
    }
    if (Status s = addText(kNavigation, navigationDocument()); !s) return Error{s.error()};
    if (Status s = addText("package.opf", packageDocument()); !s) return Error{s.error()};
    return zip_->finish();
}

std::string EpubEdition::articleDocument(int32_t item, const std::string& title) {
    const ArticleText article = articleText(magazine_, item, codePage_);
    std::string body = "<body>\n<section>\n<h1>" + escapeXml(title) + "</h1>\n<pre>";
    for (const ArticleLine& line : article.lines) body += rowHtml(line.cells) + "\n";
    body += "</pre>\n</section>\n</body>\n";
    // rowHtml's output does not pass through escapeXml here, so control characters are blanked at
    // this point, as XML would not accept them. Only newlines stay; a tab becomes a space as well.
    for (char& c : body) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') c = ' ';
    }
    return xhtml(title, body);
}

// Writes one page per item but one PNG per slot. When two items share a slot, the first encodes
// the picture and names the file, and the second page links to that file.
Status EpubEdition::addPicture(int32_t item, const std::string& title) {
    const int64_t slot = slot_map::itemSlot(item);
    std::string damage;
    auto file = pictureFiles_.find(slot);
    if (file == pictureFiles_.end()) {
        const std::string png = itemFileStem(item) + ".png";
        const Result<std::vector<uint8_t>> encoded = picturePng(magazine_, item, gifs_, damage);
        // Comes before the test of encoded, so damage is reported even if no picture could be
        // made. Later items on the slot find the file and do not repeat the warning.
        if (!damage.empty()) zptoolDiagnostics(warnings_).warning(damage);
        if (!encoded) return Error{options_.issue + ": " + png + ": " + encoded.error()};
        if (Status s = add(kFolder + png, *encoded, ZipWriter::Method::Stored); !s) return s;
        file = pictureFiles_.emplace(slot, png).first;
        if (!damage.empty()) damaged_.insert(slot);
    }
    std::string body = "<body>\n<section>\n<h1>" + escapeXml(title) +
                       "</h1>\n<figure class=\"picture\">\n<img src=\"" + file->second +
                       "\" alt=\"" + escapeXml(title) + "\"/>\n</figure>\n";
    // Looked up by slot rather than by damage, which is empty for an item that reuses a picture.
    if (damaged_.contains(slot)) {
        body += "<p>The picture's data is damaged: it shows as far as it could be decoded.</p>\n";
    }
    body += "</section>\n</body>\n";
    return addText(itemFileStem(item) + ".xhtml", xhtml(title, body));
}

// The contents as nested lists: each line that first names an item is an
// entry, a non-blank line without an item heads the entries after it, and a
// heading over no entry is left out.
std::string EpubEdition::navigationDocument() {
    ContentsList& contents = *magazine_.contents;
    // list collects finished markup, group the entries since the last heading. For the lines News,
    // item 3, item 4, Games, Extras, item 7 the result is News over 3 and 4 and Extras over 7;
    // Games is left out.
    std::string list;
    std::string heading;
    std::string group;
    const auto closeGroup = [&] {
        if (!heading.empty() && !group.empty()) {
            list +=
                "<li><span>" + escapeXml(heading) + "</span>\n<ol>\n" + group + "</ol>\n</li>\n";
        } else {
            list += group;
        }
        group.clear();
    };
    std::set<int32_t> seen;
    for (int32_t line = 0; line < contents.lineCount; ++line) {
        const int32_t item = contents.itemNumber(line);
        const std::string text = trimmed(toUtf8(contentsRow(magazine_, line, codePage_)));
        if (item == 0) {
            // A blank line does not end the group: entries after it stay under the same heading.
            if (text.empty()) continue;
            closeGroup();
            heading = text;
            continue;
        }
        // insert reports whether the item is new; a later line on the same item adds no entry,
        // even if its text differs.
        if (!seen.insert(item).second) continue;
        const auto document = std::find_if(spine_.begin(), spine_.end(),
                                           [item](const Document& d) { return d.item == item; });
        if (document == spine_.end()) continue;
        group += "<li><a href=\"" + document->href + "\">" +
                 escapeXml(text.empty() ? document->title : text) + "</a></li>\n";
    }
    // No heading follows the last group, so it has to be closed here.
    closeGroup();
    // A toc must list something: an issue without items lists its cover.
    if (list.empty())
        list =
            "<li><a href=\"" + std::string(kCoverPage) + "\">" + escapeXml(title_) + "</a></li>\n";
    std::string body = "<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + escapeXml(title_) +
                       "</h1>\n<ol>\n" + list + "</ol>\n</nav>\n" +
                       "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
                       "<h2>Landmarks</h2>\n<ol>\n<li><a epub:type=\"cover\" href=\"" +
                       kCoverPage + "\">Cover</a></li>\n";
    // The body starts at the first article; an issue of pictures only, at its first.
    auto first = std::find_if(spine_.begin(), spine_.end(), [](const Document& d) {
        return d.item != 0 && !slot_map::isPictureItem(d.item);
    });
    // The spine starts with the cover, so its second entry is the first item. With a cover alone,
    // first stays at the end and no start of the body is written.
    if (first == spine_.end() && spine_.size() > 1) first = spine_.begin() + 1;
    if (first != spine_.end()) {
        body += "<li><a epub:type=\"bodymatter\" href=\"" + first->href + "\">" +
                escapeXml(first->title) + "</a></li>\n";
    }
    body += "</ol>\n</nav>\n</body>\n";
    return xhtml(title_, body);
}

// Must run after the pages are added: the manifest and spine are made from pictureFiles_ and
// spine_. Whether there are pictures also decides which accessibility statements are made.
std::string EpubEdition::packageDocument() const {
    const bool pictures = !pictureFiles_.empty();
    std::string meta;
    const auto property = [&meta](const std::string& name, const std::string& value) {
        meta += "<meta property=\"" + name + "\">" + escapeXml(value) + "</meta>\n";
    };
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"uid\" xml:lang=\"" +
        escapeXml(lang_) +
        "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"uid\">" +
        identifier_ + "</dc:identifier>\n<dc:title>" + escapeXml(title_) +
        "</dc:title>\n<dc:language>" + escapeXml(lang_) + "</dc:language>\n<dc:source>" +
        escapeXml(options_.sourceName) + "</dc:source>\n";
    property("dcterms:modified", isoTime(options_.modified));
    property("schema:accessMode", "textual");
    if (pictures) property("schema:accessMode", "visual");
    // The pictures' text alternatives are their titles only: they need eyes.
    property("schema:accessModeSufficient", pictures ? "textual,visual" : "textual");
    for (const char* feature : {"structuralNavigation", "tableOfContents", "readingOrder"}) {
        property("schema:accessibilityFeature", feature);
    }
    if (pictures) property("schema:accessibilityFeature", "alternativeText");
    property("schema:accessibilityHazard", "none");
    property("schema:accessibilitySummary",
             pictures ? "The articles as text in reading order, their lines as the issue set "
                        "them, with a table of contents that follows the issue's own, and its "
                        "pictures as still images titled as the contents title them."
                      : "The articles as text in reading order, their lines as the issue set "
                        "them, with a table of contents that follows the issue's own.");
    out += meta + "</metadata>\n<manifest>\n";
    // href is not escaped, so it must hold no character that XML reserves.
    const auto item = [&out](const std::string& href, const std::string& type,
                             const std::string& properties = "") {
        out += "<item id=\"" + manifestId(href) + "\" href=\"" + href + "\" media-type=\"" + type +
               "\"" + (properties.empty() ? "" : " properties=\"" + properties + "\"") + "/>\n";
    };
    item(kNavigation, "application/xhtml+xml", "nav");
    item(kStyleSheet, "text/css");
    item(kEpubFont, "font/ttf");
    item(kCoverImage, "image/png", "cover-image");
    // Keyed by slot, so a PNG shared by several pages is listed once; a second entry would repeat
    // its id.
    for (const auto& [slot, png] : pictureFiles_) item(png, "image/png");
    for (const Document& document : spine_) item(document.href, "application/xhtml+xml");
    out += "</manifest>\n<spine>\n";
    // The navigation page is in the manifest but not here, so it is not part of the reading order.
    for (const Document& document : spine_) {
        out += "<itemref idref=\"" + manifestId(document.href) + "\"/>\n";
    }
    return out + "</spine>\n</package>\n";
}
