/*
 * Builds the site's top page and the JSON list that the browser reader opens as its shelf, both
 * from the same issues in the order given. Both return text and leave the writing to the caller.
 * Paths are relative to the site's top, apart from those handed to the reader in its query, which
 * start from the reader's own folder. Text taken from an issue is escaped where it enters the
 * HTML, while the JSON library does its own quoting.
 */
#include "tools/site/site_shelf.h"

#include <nlohmann/json.hpp>

#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "tools/site/html_edition.h"
#include "tools/site/opds_feed.h"

// `fromTop` leads from the linking page to the site's top: empty for the shelf page, "../" for a
// page one folder down. The "../" inside the query is separate and does not change with it. The
// result holds a bare '&' when there is a module, so it must be escaped before it goes into an
// attribute, as shelfPage does.
std::string readerAddress(const SiteIssue& issue, const std::string& fromTop) {
    // The reader fetches the files relative to its own page in reader/.
    std::string address = fromTop + "reader/index.html?issue=../" + issue.issueFile;
    if (!issue.moduleFile.empty()) address += "&module=../" + issue.moduleFile;
    return address;
}

std::string shelfPage(std::span<const SiteIssue> issues, const std::string& lang, bool withReader,
                      int32_t notIssues) {
    // An empty `lang` leaves the attribute out altogether, so the page then claims no language.
    std::string page =
        "<!DOCTYPE html>\n<html" +
        (lang.empty() ? std::string() : " lang=\"" + escapeHtml(lang) + "\"") +
        ">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        std::string(kShelfTitle) + "</title>\n<link rel=\"alternate\" type=\"" +
        kOpdsAcquisitionType + "\" href=\"catalog.xml\" title=\"" + kShelfTitle +
        "\">\n<style>\n"
        "body { background: #000; color: #ccc; font-family: monospace; margin: 1em; }\n"
        "a { color: #ff5; }\n"
        ".shelf { display: flex; flex-wrap: wrap; gap: 1.5em; list-style: none; "
        "padding: 0; }\n"
        ".shelf li { width: 256px; }\n"
        ".shelf img { display: block; width: 256px; height: 192px; "
        "image-rendering: pixelated; }\n"
        ".number { color: #888; }\n"
        "#search { margin: 1em 0; max-width: 50em; }\n"
        "</style>\n</head>\n<body>\n<h1>" +
        std::string(kShelfTitle) + "</h1>\n";
    if (withReader) {
        page +=
            "<p><a href=\"reader/index.html?shelf=../shelf.json\">Open the shelf in the "
            "reader</a></p>\n";
    }
    // The search box starts hidden and is shown by the script at the end of the page, once the
    // search code has loaded. The script clears the placeholder text first and finds the box by
    // its id, so the id here, in the style and in the script must stay the same.
    page += "<div id=\"search\" hidden>Search</div>\n<main>\n<ul class=\"shelf\">\n";
    for (const SiteIssue& issue : issues) {
        page += "<li><a href=\"" + escapeHtml(issue.folder) + "/index.html\"><img src=\"" +
                escapeHtml(issue.thumbnail) + "\" width=\"128\" height=\"96\" alt=\"" +
                escapeHtml("Title picture: " + issue.title) + "\">" + escapeHtml(issue.title) +
                "</a>";
        if (issue.number) {
            page +=
                "<br><span class=\"number\">Number " + std::to_string(*issue.number) + "</span>";
        }
        // An empty issueFile means there is nothing for the reader to fetch, so the entry links to
        // its edition alone.
        if (!issue.issueFile.empty()) {
            page += "<br><a href=\"" + escapeHtml(readerAddress(issue, "")) +
                    "\">Read it in the reader</a>";
        }
        page += "</li>\n";
    }
    page += "</ul>\n</main>\n";
    page += "<p>For reading apps: <a href=\"catalog.xml\" type=\"" +
            std::string(kOpdsAcquisitionType) +
            "\">the catalogue (OPDS)</a>, and each issue as an EPUB in its folder.</p>\n";
    // The plural form is chosen by the count and the count then put in for {0}: 1 gives "1 file is
    // not an issue", 3 gives "3 files are not issues". The cast to unsigned is sound because the
    // count is above 0 here.
    if (notIssues > 0) {
        page += "<p>" +
                formatMessage(P_("{0} file is not an issue", "{0} files are not issues",
                                 static_cast<uint64_t>(notIssues)),
                              notIssues) +
                ".</p>\n";
    }
    // Search once `npx pagefind --site` has indexed the site; without the
    // index, or from file:// where the index cannot be fetched, the page
    // stands as it is.
    page +=
        "<script>\n"
        "(function () {\n"
        "  if (location.protocol === \"file:\") return;\n"
        "  var script = document.createElement(\"script\");\n"
        "  script.src = \"pagefind/pagefind-ui.js\";\n"
        "  script.onload = function () {\n"
        "    var style = document.createElement(\"link\");\n"
        "    style.rel = \"stylesheet\";\n"
        "    style.href = \"pagefind/pagefind-ui.css\";\n"
        "    document.head.appendChild(style);\n"
        "    var box = document.getElementById(\"search\");\n"
        "    box.textContent = \"\";\n"
        "    box.hidden = false;\n"
        "    new PagefindUI({ element: \"#search\", showSubResults: false, showImages: false });\n"
        "  };\n"
        "  document.head.appendChild(script);\n"
        "})();\n"
        "</script>\n</body>\n</html>\n";
    return page;
}

// The page's reader link passes this list as ../shelf.json, so it belongs at the site's top under
// that name. The fields are written in the order assigned.
std::string shelfJson(std::span<const SiteIssue> issues) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SiteIssue& issue : issues) {
        nlohmann::ordered_json entry;
        entry["number"] = issue.number ? nlohmann::ordered_json(*issue.number) : nullptr;
        entry["title"] = issue.title;
        entry["issue"] = issue.issueFile;
        // A missing module is an empty string in SiteIssue but null in the JSON, as a missing
        // number is. An empty issueFile, by contrast, is written as an empty string.
        entry["module"] = issue.moduleFile.empty() ? nlohmann::ordered_json(nullptr)
                                                   : nlohmann::ordered_json(issue.moduleFile);
        entry["edition"] = issue.folder + "/index.html";
        entry["thumbnail"] = issue.thumbnail;
        entry["key"] = issue.contentKey;
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json top;
    top["issues"] = std::move(list);
    // Invalid UTF-8, as in a badly decoded title, is replaced and does not make dump throw.
    return top.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
