/*
 * Turns an issue folder's manifest into JSON and back, and moves it to and from the file kManifest
 * inside the folder. save writes what toJson builds; load parses the text and leaves the checking
 * of its fields to fromJson, whose error it prefixes with the path. The two directions are not
 * mirror images: the trailer, the layout and a slot's length, utf8 and sheet are written, but
 * fromJson does not read them back.
 */
#include "tools/issue_folder.h"

#include <fstream>
#include <sstream>

using nlohmann::json;

nlohmann::ordered_json IssueFolder::toJson() const {
    using ojson = nlohmann::ordered_json;
    // ordered_json keeps keys in the order they are added, so the statements below set the order
    // of the keys in the file.
    ojson manifest;
    manifest["codepage"] = codepage;
    if (!stub.empty()) manifest["stub"] = stub;
    // Both sizes must be known; one alone leaves the trailer out.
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
    for (size_t i = 0; i < slots.size(); ++i) {
        const FolderSlot& s = slots[i];
        ojson entry = {{"slot", i}, {"role", std::string(roleName(s.role))}};
        // Values that say nothing about a slot are left out: item 0, a negative length, empty
        // names. A length of 0 is written.
        if (s.item != 0) entry["item"] = s.item;
        if (!s.file.empty()) entry["file"] = s.file;
        if (s.length >= 0) entry["length"] = s.length;
        if (!s.utf8.empty()) entry["utf8"] = s.utf8;
        if (!s.sheet.empty()) entry["sheet"] = s.sheet;
        list.push_back(entry);
    }
    manifest["slots"] = list;
    return manifest;
}

// Stops at the first rule that is broken and returns no partly filled folder. Absent optional keys
// keep the defaults of IssueFolder and FolderSlot.
Result<IssueFolder> IssueFolder::fromJson(const json& manifest) {
    IssueFolder folder;
    if (!manifest.is_object()) {
        return Error{"the manifest is not a JSON object"};
    }
    if (manifest.contains("codepage")) {
        const json& cp = manifest["codepage"];
        if (!cp.is_string() || (cp != "cp437" && cp != "cp852" && cp != "raw")) {
            return Error{"\"codepage\" must be \"cp437\", \"cp852\" or \"raw\""};
        }
        folder.codepage = cp.get<std::string>();
    }
    if (manifest.contains("stub")) {
        if (!manifest["stub"].is_string()) {
            return Error{"\"stub\" must name a file"};
        }
        folder.stub = manifest["stub"].get<std::string>();
    }
    // contains must come first: on a const json, operator[] must not be given a key that is
    // missing.
    if (!manifest.contains("slots") || !manifest["slots"].is_array()) {
        return Error{"the manifest has no \"slots\" list"};
    }
    for (const json& entry : manifest["slots"]) {
        const std::string where = "slot " + std::to_string(folder.slots.size());
        if (!entry.is_object()) {
            return Error{where + ": an entry must be a JSON object"};
        }
        FolderSlot slot;
        // The number is optional but must agree with the position: a third entry must say 2 if it
        // says anything.
        if (entry.contains("slot") &&
            (!entry["slot"].is_number_integer() || entry["slot"] != folder.slots.size())) {
            return Error{where + ": listed as slot " + entry["slot"].dump() +
                         "; slots must be listed in order from 0"};
        }
        if (entry.contains("role")) {
            // A role that is not a string ends in the same error as an unknown name.
            const auto role = entry["role"].is_string()
                                  ? roleNamed(entry["role"].get<std::string>())
                                  : std::nullopt;
            if (!role) {
                return Error{where + ": unknown role " + entry["role"].dump()};
            }
            slot.role = *role;
        }
        if (entry.contains("file")) {
            if (!entry["file"].is_string() || entry["file"].get<std::string>().empty()) {
                return Error{where + ": \"file\" must name a file"};
            }
            slot.file = entry["file"].get<std::string>();
        }
        if (entry.contains("item") && entry["item"].is_number_integer()) {
            slot.item = entry["item"].get<int32_t>();
        }
        folder.slots.push_back(std::move(slot));
    }
    return folder;
}

Status IssueFolder::save(const std::filesystem::path& folder) const {
    std::ofstream out(folder / kManifest, std::ios::trunc);
    out << toJson().dump(2) << '\n';
    if (!out) return Error{(folder / kManifest).string() + ": cannot write"};
    return {};
}

Result<IssueFolder> IssueFolder::load(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kManifest;
    std::ifstream in(path);
    if (!in) return Error{path.string() + ": missing file"};
    std::stringstream text;
    text << in.rdbuf();
    // With the last argument false, a syntax error yields a discarded value instead of an
    // exception.
    const json manifest = json::parse(text.str(), nullptr, false);
    if (manifest.is_discarded()) return Error{path.string() + ": not valid JSON"};
    Result<IssueFolder> read = fromJson(manifest);
    if (!read) return Error{path.string() + ": " + read.error()};
    return read;
}
