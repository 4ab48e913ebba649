#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"
#include "tools/formats/picture_decoder.h"
#include "tools/formats/zip_writer.h"
#include "tools/support/result.h"
#include "tools/support/sha_digest.h"

class Magazine;

// 2000-01-01T00:00:00Z: an edition's modification time when SOURCE_DATE_EPOCH
// gives none, never the clock's, so that the same issue makes the same bytes.
inline constexpr int64_t kDefaultEditionTime = 946684800;

// The time SOURCE_DATE_EPOCH gives (decimal seconds since 1970, up to the
// year 9999), kDefaultEditionTime without it; an error for any other value.
Result<int64_t> editionTime(const char* sourceDateEpoch);

// `seconds` since 1970 as xsd:dateTime in UTC ("2000-01-01T00:00:00Z").
std::string isoTime(int64_t seconds);

// Text for XML: escapeHtml's references, and a control character other than
// tab and newline as a space.
std::string escapeXml(std::string_view text);

// "urn:uuid:" and the UUID of version 5 of `name` in the URL namespace.
std::string uuidV5UrlUrn(std::string_view name);

struct EpubEditionOptions {
    // The issue as messages name it.
    std::string issue;
    // The issue file's name, as dc:source gives it.
    std::string sourceName;
    std::string codepage = "auto";
    // dc:language; when empty, defaultLanguage() of the issue.
    std::string lang;
    // dcterms:modified and the zip entries' time, seconds since 1970.
    int64_t modified = kDefaultEditionTime;
    bool noSizeLimit = false;
};

// An issue's EPUB 3 edition: the title picture as its cover, a navigation
// document that follows the contents, an XHTML document per article and per
// GIF picture in contents order, the issue's font, and a style sheet of our
// own; no scripts, nothing from elsewhere. The same issue bytes and options
// make the same bytes.
class EpubEdition {
  public:
    // `issueDigest`: the SHA-256 of the issue file's bytes, as read (its
    // identifier is made of it). A GIF that does not decode is shown as far as
    // it decoded, with a warning on `warnings`.
    EpubEdition(const EpubEditionOptions& options, Magazine& magazine,
                const Sha256Digest& issueDigest, std::ostream& warnings);

    // The EPUB file's bytes; an error before they would take more than
    // kOutputSizeFactor times the issue's size (unless noSizeLimit).
    Result<std::vector<uint8_t>> build();

    const std::string& title() const { return title_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& language() const { return lang_; }

  private:
    // One spine document: an article, a picture, or the cover.
    struct Document {
        int32_t item = 0;  // 0: the cover
        std::string href;
        std::string title;
    };
    Status add(const std::string& name, std::span<const uint8_t> bytes, ZipWriter::Method method);
    Status addText(const std::string& name, const std::string& text);
    std::string xhtml(const std::string& title, const std::string& body) const;
    std::string packageDocument() const;
    std::string navigationDocument();
    std::string articleDocument(int32_t item, const std::string& title);
    Status addPicture(int32_t item, const std::string& title);

    const EpubEditionOptions& options_;
    Magazine& magazine_;
    std::ostream& warnings_;
    const CodePageTable codePage_;
    std::string title_;
    std::string identifier_;
    std::string lang_;
    std::vector<int32_t> items_;
    std::vector<Document> spine_;
    // The PNG of each picture slot, written once for all the items showing it.
    std::map<int64_t, std::string> pictureFiles_;
    std::set<int64_t> damaged_;
    PictureDecoder gifs_{true};
    std::optional<ZipWriter> zip_;
    uint64_t allowed_ = 0;
};
