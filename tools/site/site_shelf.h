#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The shelf page's title, which the catalogues take as the run's title.
inline constexpr char kShelfTitle[] = "Zephyrine shelf";

// One issue on a site's shelf. Every path is relative to the site's top.
struct SiteIssue {
    std::string folder;  // the edition's folder ("07")
    std::string title;   // UTF-8
    std::optional<int64_t> number;
    std::string thumbnail;   // "07/thumbnail.png"
    std::string issueFile;   // "07/zp07.exe"; empty without the reader
    std::string moduleFile;  // "07/zp07.xm"; empty without a module or the reader
    std::string contentKey;  // of the issue's bytes, as the desktop keeps positions
};

// The reader's address (from the site's top) that opens `issue`: its file and
// module; the edition pages add "&item=N&page=P".
std::string readerAddress(const SiteIssue& issue, const std::string& fromTop);

// The shelf page, index.html at the site's top: each issue's thumbnail, title
// and number, linked to its edition (and to the reader when the site carries
// it), and a search box once a Pagefind index stands beside it. It links
// catalog.xml as its alternate, so that a reading app given the site's
// address finds the catalogue.
std::string shelfPage(std::span<const SiteIssue> issues, const std::string& lang, bool withReader,
                      int32_t notIssues);

// shelf.json, what the browser reader's shelf opens: {"issues": [{"number",
// "title", "issue", "module", "edition", "thumbnail", "key"}, ...]} in shelf order.
std::string shelfJson(std::span<const SiteIssue> issues);
