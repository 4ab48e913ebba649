/*
 * Builds the site's catalogue as an Atom feed in one string: a head that describes the feed, then
 * an entry for each issue in catalogue order. Everything comes from the catalogue passed in,
 * including the one modification time used throughout, so the same catalogue gives the same text.
 */
#include "tools/site/opds_feed.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/site/epub_edition.h"

namespace {

// The number as the site's folders write it: two digits at least.
std::string numberText(int64_t number) {
    // 7 becomes "07" and 123 stays as it is. The cast makes the argument fit %lld whatever type
    // int64_t is on the platform.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(number));
    return text;
}

// Only `href` is escaped; `rel` and `type` go in as they are, so pass fixed text there.
std::string link(const std::string& rel, const std::string& href, const std::string& type) {
    return "<link rel=\"" + rel + "\" href=\"" + escapeXml(href) + "\" type=\"" + type + "\"/>\n";
}

// `updated` must arrive already escaped, as opdsFeed() does once for all entries.
std::string entry(const CatalogIssue& issue, const std::string& updated) {
    std::string out = "<entry>\n<title>" + escapeXml(issue.title) + "</title>\n<id>" +
                      escapeXml(issue.identifier) + "</id>\n<updated>" + updated +
                      "</updated>\n<dc:language>" + escapeXml(issue.lang) + "</dc:language>\n";
    if (issue.number) {
        const std::string number = numberText(*issue.number);
        out += "<category term=\"" + number + "\" label=\"Number " + number + "\"/>\n";
    }
    std::string summary;
    for (const CatalogItem& item : issue.items) {
        // Skipped before the separator is added, so "A", "" and "B" give "A; B".
        if (item.title.empty()) continue;
        if (!summary.empty()) summary += "; ";
        summary += item.title;
    }
    if (!summary.empty()) out += "<summary type=\"text\">" + escapeXml(summary) + "</summary>\n";
    const std::string folder = issue.folder + "/";
    out += link("http://opds-spec.org/acquisition", issue.epub, "application/epub+zip") +
           link("http://opds-spec.org/image", folder + "title.png", "image/png") +
           link("http://opds-spec.org/image/thumbnail", folder + "thumbnail.png", "image/png") +
           link("alternate", folder + "index.html", "text/html") + "</entry>\n";
    return out;
}

}  // namespace

std::string opdsFeed(const SiteCatalog& catalog) {
    std::vector<std::string> digests;
    for (const CatalogIssue& issue : catalog.issues) digests.push_back(issue.issue.sha256);
    // Sorted so that the feed's identifier depends on which issues it holds and not on their
    // order; adding or changing an issue gives a new one.
    std::sort(digests.begin(), digests.end());
    std::string name;
    for (const std::string& digest : digests) name += digest + "\n";
    const std::string updated = escapeXml(catalog.dependencies.modified);
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:dc=\"http://purl.org/dc/terms/\" "
        "xmlns:opds=\"http://opds-spec.org/2010/catalog\">\n<id>" +
        uuidV5UrlUrn(name) + "</id>\n<title>" + escapeXml(catalog.title) + "</title>\n<updated>" +
        updated + "</updated>\n<author><name>" + escapeXml(catalog.title) + "</name></author>\n" +
        link("self", "catalog.xml", kOpdsAcquisitionType) +
        link("start", "catalog.xml", kOpdsAcquisitionType) +
        link("alternate", "index.html", "text/html");
    for (const CatalogIssue& issue : catalog.issues) feed += entry(issue, updated);
    return feed + "</feed>\n";
}
