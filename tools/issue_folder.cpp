#include "tools/issue_folder.h"

#include <fstream>
#include <sstream>

using nlohmann::json;

nlohmann::ordered_json IssueFolder::toJson() const {
    using ojson = nlohmann::ordered_json;
    ojson manifest;
    manifest["codepage"] = codepage;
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
    for (size_t i = 0; i < slots.size(); ++i) {
        const FolderSlot& s = slots[i];
        ojson entry = {{"slot", i}, {"role", std::string(roleName(s.role))}};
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

bool IssueFolder::fromJson(const json& manifest, std::string& error) {
    if (!manifest.is_object()) {
        error = "the manifest is not a JSON object";
        return false;
    }
    if (manifest.contains("codepage")) {
        const json& cp = manifest["codepage"];
        if (!cp.is_string() || (cp != "cp437" && cp != "cp852" && cp != "raw")) {
            error = "\"codepage\" must be \"cp437\", \"cp852\" or \"raw\"";
            return false;
        }
        codepage = cp.get<std::string>();
    }
    if (manifest.contains("stub")) {
        if (!manifest["stub"].is_string()) {
            error = "\"stub\" must name a file";
            return false;
        }
        stub = manifest["stub"].get<std::string>();
    }
    if (!manifest.contains("slots") || !manifest["slots"].is_array()) {
        error = "the manifest has no \"slots\" list";
        return false;
    }
    slots.clear();
    for (const json& entry : manifest["slots"]) {
        const std::string where = "slot " + std::to_string(slots.size());
        if (!entry.is_object()) {
            error = where + ": an entry must be a JSON object";
            return false;
        }
        FolderSlot slot;
        if (entry.contains("slot") &&
            (!entry["slot"].is_number_integer() || entry["slot"] != slots.size())) {
            error = where + ": listed as slot " + entry["slot"].dump() +
                    "; slots must be listed in order from 0";
            return false;
        }
        if (entry.contains("role")) {
            const auto role = entry["role"].is_string()
                                  ? roleNamed(entry["role"].get<std::string>())
                                  : std::nullopt;
            if (!role) {
                error = where + ": unknown role " + entry["role"].dump();
                return false;
            }
            slot.role = *role;
        }
        if (entry.contains("file")) {
            if (!entry["file"].is_string() || entry["file"].get<std::string>().empty()) {
                error = where + ": \"file\" must name a file";
                return false;
            }
            slot.file = entry["file"].get<std::string>();
        }
        if (entry.contains("item") && entry["item"].is_number_integer()) {
            slot.item = entry["item"].get<int32_t>();
        }
        slots.push_back(std::move(slot));
    }
    return true;
}

bool IssueFolder::save(const std::filesystem::path& folder, std::string& error) const {
    std::ofstream out(folder / kManifest, std::ios::trunc);
    out << toJson().dump(2) << '\n';
    if (!out) {
        error = (folder / kManifest).string() + ": cannot write";
        return false;
    }
    return true;
}

bool IssueFolder::load(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path path = folder / kManifest;
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": missing file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const json manifest = json::parse(text.str(), nullptr, false);
    if (manifest.is_discarded()) {
        error = path.string() + ": not valid JSON";
        return false;
    }
    if (!fromJson(manifest, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}
