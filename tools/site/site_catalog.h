#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"
#include "tools/support/result.h"

class Magazine;

// catalog.json: a site's run for programs and archivists (each issue's and
// module's SHA-256 and size, what the issue holds), and what its editions were
// made with, so that --update knows which of them it may keep.

// The catalogue's format; a site whose catalog.json says otherwise is written whole.
inline constexpr int64_t kCatalogVersion = 1;
// The most catalog.json may hold: a run of a few thousand issues fits many times.
inline constexpr uint64_t kMaxCatalogBytes = 32 * 1024 * 1024;

// A file as catalog.json records it: its name, SHA-256 (lower-case hex) and size.
struct CatalogFile {
    std::string name;
    std::string sha256;
    uint64_t size = 0;
    bool operator==(const CatalogFile&) const = default;
};

CatalogFile catalogFile(std::string name, std::span<const uint8_t> bytes);

struct CatalogItem {
    int32_t number = 0;
    std::string title;
    bool picture = false;
    int64_t lines = 0;  // an article's, as `zptool cat` prints them
    bool operator==(const CatalogItem&) const = default;
};

// The contents' items in contents order: the title each one's screen shows,
// and an article's line count. Reads the texts (which blanks their NULs).
std::vector<CatalogItem> catalogItems(Magazine& magazine, const CodePageTable& codePage);

struct CatalogIssue {
    CatalogFile issue;
    std::optional<CatalogFile> module;
    std::optional<int64_t> number;
    std::string title;
    std::string lang;
    std::string codePage;
    double codePageScore = 0;
    std::string identifier;  // the EPUB's, "urn:uuid:..."
    // From the site's top: the edition's folder ("07") and its EPUB ("07/zp07.epub").
    std::string folder;
    std::string epub;
    std::vector<CatalogItem> items;
    bool operator==(const CatalogIssue&) const = default;
};

// What every edition of a site is made with, besides its issue and module.
struct SiteDependencies {
    std::string zptool;    // zptool's version
    bool reader = false;   // whether the site carries the browser reader
    std::string lang;      // --lang, empty for each issue's own
    std::string modified;  // the editions' time, as isoTime writes it
    bool operator==(const SiteDependencies&) const = default;
};

struct SiteCatalog {
    std::string title;  // the shelf page's
    SiteDependencies dependencies;
    std::vector<CatalogIssue> issues;  // in shelf order

    std::string json() const;
    // catalog.json as another run wrote it, or anyone: checked field by field
    // and bounded (kMaxCatalogBytes, nesting); the reason reads after
    // "catalog.json: ".
    static Result<SiteCatalog> parse(std::string_view text);
    bool operator==(const SiteCatalog&) const = default;
};
