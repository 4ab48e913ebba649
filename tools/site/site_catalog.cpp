/*
 * Turns a site's catalogue into catalog.json and back, and gathers the file records and item lists
 * that go into it. Writing goes straight from the structs to an ordered JSON object. Reading
 * bounds the text before it is parsed, then takes each field through one CatalogReader, which
 * remembers the first fault; once it has one, further reads give defaults and the half-filled
 * catalogue is dropped for the error. The field names and the null cases of the two directions
 * must stay in step, since a field that the reader asks for and does not find is a fault.
 */
#include "tools/site/site_catalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "tools/site/site_folder_names.h"
#include "tools/support/sha_digest.h"

using CatalogJson = nlohmann::ordered_json;

namespace {

// catalog.json nests four deep; a file nested further is no catalogue, and is
// refused before the parser would spend a stack frame or an allocation a level.
constexpr int kMaxCatalogDepth = 8;
// Longer than any language tag or code page name we write.
constexpr size_t kMaxTagBytes = 64;

// Counts open brackets without parsing, which needs no stack however deep the text goes. Brackets
// inside strings are skipped, and an escaped quote does not end a string: in "a\"[" the bracket is
// still text. With a limit of 8 the ninth bracket open at once gives false. Whether brackets match
// is left to the parser.
bool nestedWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

CatalogJson fileJson(const CatalogFile& file) {
    CatalogJson out;
    out["file"] = file.name;
    out["sha256"] = file.sha256;
    out["size"] = file.size;
    return out;
}

// One field after another, each checked; the first fault is kept with the
// path of the field it was found at.
class CatalogReader {
  public:
    // An empty error_ stands for no fault; fail always writes at least ": ", so a recorded fault
    // is never empty.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Null means a fault, either an earlier one or this field's absence. A field that is there but
    // holds JSON null gives a real pointer, so callers that allow null must test is_null
    // themselves. The pointer leads into the parsed document and lasts no longer than it does.
    const CatalogJson* field(const CatalogJson& object, const std::string& where,
                             const char* name) {
        if (failed()) return nullptr;
        const auto found = object.find(name);
        if (found == object.end()) {
            fail(where + name, "missing");
            return nullptr;
        }
        return &*found;
    }

    std::string text(const CatalogJson& object, const std::string& where, const char* name,
                     size_t maxBytes = SIZE_MAX) {
        const CatalogJson* value = field(object, where, name);
        if (!value) return {};
        // The comma records the fault first and then yields the empty string to return; the other
        // readers use the same form.
        if (!value->is_string()) return fail(where + name, "not a string"), std::string();
        const auto& text = value->get_ref<const std::string&>();
        if (text.size() > maxBytes) return fail(where + name, "too long"), std::string();
        return text;
    }

    uint64_t count(const CatalogJson& object, const std::string& where, const char* name) {
        const CatalogJson* value = field(object, where, name);
        if (!value) return 0;
        // The parser stores whole numbers from 0 as unsigned and negative ones as signed, so -1
        // and 1.0 are both refused here. The upper bound lets a caller cast the count to int64_t
        // without overflow, as readIssue does for an article's lines.
        if (!value->is_number_unsigned() || value->get<uint64_t>() > INT64_MAX) {
            return fail(where + name, "not a whole number from 0"), 0;
        }
        return value->get<uint64_t>();
    }

    // Gives no value both for null, which is allowed, and after a fault; callers tell the two
    // apart by failed(). An absent field is a fault, not a null.
    std::optional<int64_t> number(const CatalogJson& object, const std::string& where,
                                  const char* name) {
        const CatalogJson* value = field(object, where, name);
        if (!value || value->is_null()) return std::nullopt;
        // A value past INT64_MAX is still an integer to the parser, but would wrap round in
        // get<int64_t>, so it is refused first.
        if (!value->is_number_integer() ||
            (value->is_number_unsigned() && value->get<uint64_t>() > INT64_MAX)) {
            return fail(where + name, "not a whole number or null"), std::nullopt;
        }
        return value->get<int64_t>();
    }

    bool flag(const CatalogJson& object, const std::string& where, const char* name) {
        const CatalogJson* value = field(object, where, name);
        if (!value) return false;
        if (!value->is_boolean()) return fail(where + name, "not true or false"), false;
        return value->get<bool>();
    }

    // `where` is the path before the field's name and ends in a dot unless it is empty. The checks
    // on content wait on failed(), because after a fault text returns an empty string that says
    // nothing about the file.
    CatalogFile file(const CatalogJson& object, const std::string& where) {
        CatalogFile file;
        file.name = text(object, where, "file");
        if (!failed() && (file.name.empty() || file.name.find('/') != std::string::npos)) {
            fail(where + "file", "not a file name");
        }
        file.sha256 = text(object, where, "sha256");
        if (!failed() && (file.sha256.size() != 64 ||
                          !std::all_of(file.sha256.begin(), file.sha256.end(), [](char c) {
                              return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                          }))) {
            fail(where + "sha256", "not 64 lower-case hex digits");
        }
        file.size = count(object, where, "size");
        return file;
    }

    // Later faults are ignored, so the message names the place where reading first went wrong.
    void fail(const std::string& where, const std::string& what) {
        if (!failed()) error_ = where + ": " + what;
    }

  private:
    std::string error_;
};

// The folder is later joined to paths on disk. With neither '.' nor '/' in the set, names such as
// ".." or "a/b" cannot pass.
bool siteFolderName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxSiteNameBytes &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           });
}

// What siteFileName makes: nothing that leaves the folder or hides in it.
bool siteFile(const std::string& name) {
    return !name.empty() && name.size() <= kMaxSiteNameBytes && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

// `where` comes as "issues[3].", so a bad hash in the module is reported as
// "issues[3].module.sha256: ...". The final dot is cut off when the entry itself is at fault. On
// failure the issue comes back partly filled, and parse throws it away.
CatalogIssue readIssue(CatalogReader& reader, const CatalogJson& value, const std::string& where) {
    CatalogIssue issue;
    if (!value.is_object())
        return reader.fail(where.substr(0, where.size() - 1), "not an object"), issue;
    issue.issue = reader.file(value, where);
    // A null module means the issue has none and leaves the optional empty; an object is read like
    // the issue's own file record.
    if (const CatalogJson* module = reader.field(value, where, "module");
        module && !module->is_null()) {
        if (!module->is_object()) return reader.fail(where + "module", "not an object"), issue;
        issue.module = reader.file(*module, where + "module.");
    }
    issue.number = reader.number(value, where, "number");
    issue.title = reader.text(value, where, "title");
    issue.lang = reader.text(value, where, "lang", kMaxTagBytes);
    issue.codePage = reader.text(value, where, "codePage", kMaxTagBytes);
    if (const CatalogJson* score = reader.field(value, where, "codePageScore")) {
        // is_number takes integers as well as fractions, so a plain 0 or 1 passes, and both ends
        // of the range are allowed.
        if (!score->is_number() || !(score->get<double>() >= 0 && score->get<double>() <= 1)) {
            reader.fail(where + "codePageScore", "not a number from 0 to 1");
        } else {
            issue.codePageScore = score->get<double>();
        }
    }
    issue.identifier = reader.text(value, where, "id", kMaxTagBytes);
    issue.folder = reader.text(value, where, "folder");
    if (!reader.failed() && !siteFolderName(issue.folder)) {
        reader.fail(where + "folder", "not a folder of the site");
    }
    // The edition's address is not stored: json() builds it from the folder, so here it need only
    // agree with that.
    if (!reader.failed() && reader.text(value, where, "edition") != issue.folder + "/index.html") {
        reader.fail(where + "edition", "not the folder's index.html");
    }
    issue.epub = reader.text(value, where, "epub");
    const std::string prefix = issue.folder + "/";
    // For folder "07" the prefix is "07/", and "07/zp07.epub" leaves "zp07.epub" for siteFile. A
    // second slash would be left in that rest and be refused, which keeps the EPUB directly in the
    // edition's folder.
    if (!reader.failed() && !(issue.epub.starts_with(prefix) && issue.epub.ends_with(".epub") &&
                              siteFile(issue.epub.substr(prefix.size())))) {
        reader.fail(where + "epub", "not an EPUB in the edition's folder");
    }
    const CatalogJson* items = reader.field(value, where, "items");
    if (!items) return issue;
    if (!items->is_array()) return reader.fail(where + "items", "not a list"), issue;
    for (size_t i = 0; i < items->size() && !reader.failed(); ++i) {
        const std::string at = where + "items[" + std::to_string(i) + "].";
        const CatalogJson& entry = (*items)[i];
        if (!entry.is_object()) {
            return reader.fail(at.substr(0, at.size() - 1), "not an object"), issue;
        }
        CatalogItem item;
        const std::optional<int64_t> number = reader.number(entry, at, "number");
        // number() lets null and negative values through, so both are turned away here. The upper
        // bound is what makes the narrowing cast below lossless.
        if (!reader.failed() && (!number || *number < 1 || *number > INT32_MAX)) {
            reader.fail(at + "number", "not an item number");
        }
        // The 0 stands in when a fault left no number; that item is discarded with the rest of the
        // catalogue.
        item.number = static_cast<int32_t>(number.value_or(0));
        item.title = reader.text(entry, at, "title");
        const std::string kind = reader.text(entry, at, "kind", kMaxTagBytes);
        if (!reader.failed() && kind != "article" && kind != "picture") {
            reader.fail(at + "kind", "neither article nor picture");
        }
        // A picture has no line count: json() leaves "lines" out for it, so the field is asked for
        // only with an article.
        item.picture = kind == "picture";
        if (!item.picture) item.lines = static_cast<int64_t>(reader.count(entry, at, "lines"));
        issue.items.push_back(std::move(item));
    }
    return issue;
}

}  // namespace

CatalogFile catalogFile(std::string name, std::span<const uint8_t> bytes) {
    return {std::move(name), hexDigits(sha256(bytes)), bytes.size()};
}

std::vector<CatalogItem> catalogItems(Magazine& magazine, const CodePageTable& codePage) {
    std::vector<CatalogItem> items;
    for (const int32_t number : contentsItems(magazine)) {
        CatalogItem item{.number = number, .title = {}, .picture = slot_map::isPictureItem(number)};
        if (item.picture) {
            // A picture needs just its title, and its line count stays 0. An article's text is
            // fetched once and gives both title and count.
            item.title = itemTitle(magazine, number, codePage);
        } else {
            ArticleText article = articleText(magazine, number, codePage);
            item.title = std::move(article.title);
            item.lines = static_cast<int64_t>(article.lines.size());
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The ordered JSON type keeps fields in the order they are assigned, so moving a statement here
// changes the file's layout. Each issue's own file record is spread over the entry as "file",
// "sha256" and "size", where readIssue looks for it, while the module's is an object of its own.
std::string SiteCatalog::json() const {
    CatalogJson top;
    top["version"] = kCatalogVersion;
    top["title"] = title;
    CatalogJson depends;
    depends["zptool"] = dependencies.zptool;
    depends["reader"] = dependencies.reader;
    depends["lang"] = dependencies.lang;
    depends["modified"] = dependencies.modified;
    top["dependsOn"] = std::move(depends);
    CatalogJson list = CatalogJson::array();
    for (const CatalogIssue& issue : issues) {
        CatalogJson entry;
        entry["file"] = issue.issue.name;
        // An absent number is written as null and not left out, because the reader treats a
        // missing field as a fault. The module below follows the same rule.
        entry["number"] = issue.number ? CatalogJson(*issue.number) : CatalogJson(nullptr);
        entry["title"] = issue.title;
        entry["lang"] = issue.lang;
        entry["sha256"] = issue.issue.sha256;
        entry["size"] = issue.issue.size;
        entry["module"] = issue.module ? fileJson(*issue.module) : CatalogJson(nullptr);
        entry["codePage"] = issue.codePage;
        entry["codePageScore"] = issue.codePageScore;
        entry["id"] = issue.identifier;
        entry["folder"] = issue.folder;
        entry["edition"] = issue.folder + "/index.html";
        entry["epub"] = issue.epub;
        CatalogJson items = CatalogJson::array();
        for (const CatalogItem& item : issue.items) {
            CatalogJson one;
            one["number"] = item.number;
            one["title"] = item.title;
            one["kind"] = item.picture ? "picture" : "article";
            if (!item.picture) one["lines"] = item.lines;
            items.push_back(std::move(one));
        }
        entry["items"] = std::move(items);
        list.push_back(std::move(entry));
    }
    top["issues"] = std::move(list);
    // Bytes that are not valid UTF-8 come out as the replacement character; the default handler
    // would throw on them.
    return top.dump(1, ' ', false, CatalogJson::error_handler_t::replace) + "\n";
}

// The order of the checks matters: size and depth are bounded on the raw text, before the parser
// builds anything from it.
Result<SiteCatalog> SiteCatalog::parse(std::string_view text) {
    if (text.size() > kMaxCatalogBytes) {
        return Error{"larger than " + std::to_string(kMaxCatalogBytes) + " bytes"};
    }
    if (!nestedWithin(text, kMaxCatalogDepth)) return Error{"nested too deep"};
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // turns into an error.
    const CatalogJson top = CatalogJson::parse(text, nullptr, false);
    if (top.is_discarded()) return Error{"not JSON"};
    if (!top.is_object()) return Error{"not an object"};
    CatalogReader reader;
    SiteCatalog catalog;
    const CatalogJson* version = reader.field(top, "", "version");
    // Another version returns at once, so a catalogue in a different format is reported as such
    // and not by whichever field it happens to lack. A missing version is kept by the reader and
    // returned at the end.
    if (version && !(version->is_number_integer() && version->get<int64_t>() == kCatalogVersion)) {
        return Error{"version: not " + std::to_string(kCatalogVersion)};
    }
    catalog.title = reader.text(top, "", "title");
    const CatalogJson* depends = reader.field(top, "", "dependsOn");
    if (depends && !depends->is_object()) reader.fail("dependsOn", "not an object");
    if (depends && !reader.failed()) {
        catalog.dependencies.zptool = reader.text(*depends, "dependsOn.", "zptool", kMaxTagBytes);
        catalog.dependencies.reader = reader.flag(*depends, "dependsOn.", "reader");
        catalog.dependencies.lang = reader.text(*depends, "dependsOn.", "lang", kMaxTagBytes);
        catalog.dependencies.modified =
            reader.text(*depends, "dependsOn.", "modified", kMaxTagBytes);
    }
    const CatalogJson* issues = reader.field(top, "", "issues");
    if (issues && !issues->is_array()) reader.fail("issues", "not a list");
    // The loop stops at the first issue with a fault, and `issues` is null when the list itself
    // could not be read.
    for (size_t i = 0; issues && !reader.failed() && i < issues->size(); ++i) {
        catalog.issues.push_back(
            readIssue(reader, (*issues)[i], "issues[" + std::to_string(i) + "]."));
    }
    if (reader.failed()) return Error{reader.error()};
    return catalog;
}
