#include "tools/issue/issue_folder.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ascii_case.h"
#include "common/code_page_table.h"
#include "tools/support/file_io.h"

using nlohmann::json;

namespace {

// A CRC-32 as eight hex digits, in lower case; nothing for anything else.
std::optional<std::string> checksumIn(const json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    if (text.size() != 8) return std::nullopt;
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        c = asciiLower(c);
    }
    return text;
}

std::string hexByte(uint8_t byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[byte >> 4], kDigits[byte & 15]};
}

// "redrawn": an object of upper-half bytes, two hex digits each, and the one
// letter each reads as, one the code page has at no other byte.
Result<std::map<uint8_t, char32_t>> redrawnIn(const json& value, const std::string& codepage) {
    const CodePageTable* page = CodePageTable::known(codepage);
    if (!page) return Error{"\"redrawn\" needs a code page, not raw"};
    if (!value.is_object()) return Error{"\"redrawn\" must be an object of bytes and letters"};
    CodePageTable table = *page;
    std::map<uint8_t, char32_t> redrawn;
    for (const auto& [key, letter] : value.items()) {
        const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (key.size() != 2 || !isHex(key[0]) || !isHex(key[1]) || key[0] < '8') {
            return Error{"\"redrawn\": \"" + key.substr(0, 8) +
                         "\" is not a byte from 80 to ff in two hex digits"};
        }
        const auto byte = static_cast<uint8_t>(std::stoi(key, nullptr, 16));
        const std::optional<std::u32string> decoded =
            letter.is_string() ? decodeUtf8(letter.get_ref<const std::string&>()) : std::nullopt;
        if (!decoded || decoded->size() != 1 || redrawn.contains(byte) ||
            !table.canRedraw(byte, (*decoded)[0])) {
            return Error{"\"redrawn\": \"" + key + "\" must name one letter that " + codepage +
                         " has at no other byte"};
        }
        redrawn[byte] = (*decoded)[0];
        table = table.withRedrawn({{byte, (*decoded)[0]}});
    }
    return redrawn;
}

}  // namespace

nlohmann::ordered_json IssueFolder::toJson() const {
    using ojson = nlohmann::ordered_json;
    ojson manifest;
    manifest["codepage"] = codepage;
    if (!redrawn.empty()) {
        ojson letters = ojson::object();
        for (const auto& [byte, letter] : redrawn) {
            std::string utf8;
            appendUtf8(utf8, letter);
            letters[hexByte(byte)] = utf8;
        }
        manifest["redrawn"] = letters;
    }
    if (!stub.empty()) manifest["stub"] = stub;
    if (appendedSize && directorySize) {
        manifest["trailer"] = {{"appendedSize", *appendedSize}, {"directorySize", *directorySize}};
    }
    if (layout) {
        ojson l = {{"inOrder", layout->inOrder}};
        if (!layout->inOrder) {
            l["problems"] = layout->problems;
            l["pack"] = layout->packResult();
        }
        manifest["layout"] = l;
    }
    ojson list = ojson::array();
    // Built key by key and moved in: an initializer list copies every value,
    // and an issue may hold many thousands of slots.
    list.get_ref<ojson::array_t&>().reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const FolderSlot& s = slots[i];
        ojson entry = ojson::object();
        entry.get_ref<ojson::object_t&>().reserve(8);
        entry["slot"] = i;
        entry["role"] = std::string(roleName(s.role));
        if (s.item != 0) entry["item"] = s.item;
        if (!s.file.empty()) entry["file"] = s.file;
        if (s.length >= 0) entry["length"] = s.length;
        if (!s.utf8.empty()) entry["utf8"] = s.utf8;
        if (!s.fileChecksum.empty()) entry["fileCrc32"] = s.fileChecksum;
        if (!s.utf8Checksum.empty()) entry["utf8Crc32"] = s.utf8Checksum;
        if (!s.sheet.empty()) entry["sheet"] = s.sheet;
        list.push_back(std::move(entry));
    }
    manifest["slots"] = std::move(list);
    return manifest;
}

Result<IssueFolder> IssueFolder::fromJson(const json& manifest) {
    IssueFolder folder;
    if (!manifest.is_object()) {
        return Error{"the manifest is not a JSON object"};
    }
    if (manifest.contains("codepage")) {
        const json& cp = manifest["codepage"];
        if (!cp.is_string() ||
            (cp != "raw" && !CodePageTable::known(cp.get_ref<const std::string&>()))) {
            return Error{
                "\"codepage\" must be \"cp437\", \"cp850\", \"cp852\", \"cwi2\" or \"raw\""};
        }
        folder.codepage = cp.get<std::string>();
    }
    if (manifest.contains("redrawn")) {
        Result<std::map<uint8_t, char32_t>> redrawn =
            redrawnIn(manifest["redrawn"], folder.codepage);
        if (!redrawn) return Error{redrawn.error()};
        folder.redrawn = std::move(*redrawn);
    }
    if (manifest.contains("stub")) {
        if (!manifest["stub"].is_string()) {
            return Error{"\"stub\" must name a file"};
        }
        folder.stub = manifest["stub"].get<std::string>();
    }
    if (!manifest.contains("slots") || !manifest["slots"].is_array()) {
        return Error{"the manifest has no \"slots\" list"};
    }
    for (const json& entry : manifest["slots"]) {
        const std::string where = "slot " + std::to_string(folder.slots.size());
        if (!entry.is_object()) {
            return Error{where + ": an entry must be a JSON object"};
        }
        FolderSlot slot;
        if (entry.contains("slot") &&
            (!entry["slot"].is_number_integer() || entry["slot"] != folder.slots.size())) {
            // The value's type, not the value: a dump of a nested one would recurse.
            const json& listed = entry["slot"];
            return Error{where + ": listed as slot " +
                         (listed.is_number_integer()
                              ? listed.dump()
                              : std::string("of type ") + listed.type_name()) +
                         "; slots must be listed in order from 0"};
        }
        if (entry.contains("role")) {
            const auto role = entry["role"].is_string()
                                  ? roleNamed(entry["role"].get<std::string>())
                                  : std::nullopt;
            if (!role) {
                return Error{where + ": unknown role " +
                             (entry["role"].is_string()
                                  ? entry["role"].dump()
                                  : std::string("of type ") + entry["role"].type_name())};
            }
            slot.role = *role;
            slot.hasRole = true;
        }
        if (entry.contains("file")) {
            if (!entry["file"].is_string() || entry["file"].get<std::string>().empty()) {
                return Error{where + ": \"file\" must name a file"};
            }
            slot.file = entry["file"].get<std::string>();
        }
        if (entry.contains("item")) {
            if (!entry["item"].is_number_integer() || entry["item"] < 1 ||
                entry["item"] > std::numeric_limits<int32_t>::max()) {
                return Error{where + ": \"item\" must be a contents item number from 1 up"};
            }
            slot.item = entry["item"].get<int32_t>();
        }
        if (entry.contains("utf8") && entry["utf8"].is_string()) {
            slot.utf8 = entry["utf8"].get<std::string>();
        }
        for (const auto& [key, field] : {std::pair{"fileCrc32", &slot.fileChecksum},
                                         std::pair{"utf8Crc32", &slot.utf8Checksum}}) {
            if (!entry.contains(key)) continue;
            const std::optional<std::string> checksum = checksumIn(entry[key]);
            if (!checksum) {
                return Error{where + ": \"" + key + "\" must be 8 hex digits (a CRC-32)"};
            }
            *field = *checksum;
        }
        folder.slots.push_back(std::move(slot));
    }
    return folder;
}

Status IssueFolder::save(const std::filesystem::path& folder) const {
    const std::string text = toJson().dump(2) + '\n';
    const Status written = writeTextFile(folder / kManifest, text);
    if (!written) return Error{(folder / kManifest).string() + ": " + written.error()};
    return {};
}

namespace {

// Builds the manifest's value as nlohmann's own parser does, one open object
// or array a level, and stops at the first that would go past the depth
// bound. (nlohmann's callback parser, the other way to bound the depth, looks
// back through the parent at every closing brace: a list of many slots took
// time in the square of its length.)
class BoundedJsonBuilder final : public nlohmann::json_sax<json> {
  public:
    json value;
    bool tooDeep = false;
    // Where the text is not JSON, when it is not: nlohmann reports the error
    // here instead of throwing when the handler returns false.
    size_t errorAt = 0;
    std::string error;

    bool null() override { return put(nullptr); }
    bool boolean(bool b) override { return put(b); }
    bool number_integer(number_integer_t n) override { return put(n); }
    bool number_unsigned(number_unsigned_t n) override { return put(n); }
    bool number_float(number_float_t n, const string_t&) override { return put(n); }
    bool string(string_t& s) override { return put(std::move(s)); }
    bool binary(binary_t& b) override { return put(json::binary(std::move(b))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        // A repeated key's value replaces the earlier one, as in json::parse.
        member_ = &(*open_.back())[std::move(name)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception& e) override {
        errorAt = at;
        error = e.what();
        return false;
    }

  private:
    // Where the next value goes: the root, the key just read, or the end of
    // an array. A parent never grows while a child is open, so the pointers
    // to open values stay good.
    json* place(json&& v) {
        if (open_.empty()) {
            value = std::move(v);
            return &value;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *member_ = std::move(v);
        return member_;
    }
    bool put(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& empty) {
        if (open_.size() >= static_cast<size_t>(IssueFolder::kMaxManifestDepth)) {
            tooDeep = true;
            return false;
        }
        open_.push_back(place(std::move(empty)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<json*> open_;
    json* member_ = nullptr;
};

// "line L, column C: what" for a parse that stopped at byte `position` (from 1).
std::string describeJsonError(std::string_view text, size_t position, const std::string& what) {
    // nlohmann counts the byte it stopped at from 1; columns count characters.
    const size_t end = std::min(position > 0 ? position - 1 : 0, text.size());
    int line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line, column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    std::string why = what;
    if (const size_t colon = why.find(": "); colon != std::string::npos)
        why = why.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why;
}

}  // namespace

Result<IssueFolder> IssueFolder::load(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kManifest;
    // A manifest is text of a few lines a slot: one this large would only
    // take the parser's memory many times over.
    constexpr uint64_t kMaxManifest = 64 << 20;
    const Result<std::filesystem::path> inside = pathInside(folder, kManifest);
    if (!inside) return Error{path.string() + ": " + inside.error()};
    const Result<Bytes> bytes = readFile(path, kMaxManifest);
    if (!bytes) return Error{path.string() + ": " + bytes.error()};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    Result<IssueFolder> read = parse(text);
    if (!read) return Error{path.string() + ": " + read.error()};
    return read;
}

Result<IssueFolder> IssueFolder::parse(std::string_view text) {
    // Nesting is refused before anything else reads the values: code that walks
    // a value recurses, and a hundred thousand brackets would take the stack.
    BoundedJsonBuilder builder;
    const bool parsed = json::sax_parse(text, &builder);
    if (builder.tooDeep) {
        return Error{"objects and arrays nested more than " + std::to_string(kMaxManifestDepth) +
                     " deep (a manifest needs 3)"};
    }
    if (!parsed) {
        return Error{"not valid JSON: " + describeJsonError(text, builder.errorAt, builder.error)};
    }
    return fromJson(builder.value);
}
