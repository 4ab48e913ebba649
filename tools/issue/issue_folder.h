#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "magazine/slot_role.h"
#include "tools/issue/slot_layout.h"
#include "tools/support/result.h"

// One slot of an issue folder: the file its bytes come from and what it is.
struct FolderSlot {
    SlotRole role = SlotRole::Other;
    bool hasRole = false;  // whether the manifest names the role
    std::string file;      // relative to the folder; empty for an empty slot
    int32_t item = 0;      // the contents item number of an article or GIF
    int64_t length = -1;   // as extracted, for the reader of the manifest only
    std::string utf8;      // the text's UTF-8 copy, for browsing and editing
    std::string sheet;     // the font's PNG sheet, for browsing
    // What extract wrote as "file" and "utf8", as ExtractedText::checksum
    // gives it: how pack tells which of the two was edited. Empty when unknown.
    std::string fileChecksum;
    std::string utf8Checksum;
};

// The manifest.json of a folder that `zptool extract` writes and `zptool pack`
// reads: the slots in order, the DOS program's file and, for an extracted
// issue, its trailer and slot layout as found. Pack reads only the code page,
// the program and each slot's role and file; everything else is for people.
struct IssueFolder {
    static constexpr const char* kManifest = "manifest.json";
    // Objects and arrays inside one another; a manifest has 3 levels.
    static constexpr int kMaxManifestDepth = 32;

    std::string codepage = "cp437";  // a CodePageTable name or raw
    // Bytes the issue's font redrew as other letters, which the UTF-8 copies
    // show as drawn ("redrawn": {"93": "ő"}); never with raw.
    std::map<uint8_t, char32_t> redrawn;
    std::string stub;  // the DOS program's file; empty: zptool's own
    std::optional<int32_t> appendedSize;
    std::optional<int32_t> directorySize;
    std::optional<SlotLayout> layout;
    std::vector<FolderSlot> slots;

    nlohmann::ordered_json toJson() const;
    // The reason as an Error when the manifest is not one pack can use.
    static Result<IssueFolder> fromJson(const nlohmann::json& json);

    Status save(const std::filesystem::path& folder) const;
    // The reason starts with the manifest's path.
    static Result<IssueFolder> load(const std::filesystem::path& folder);
    // The manifest's text as load reads it, from memory.
    static Result<IssueFolder> parse(std::string_view text);
};
