/*
 * Parses a manifest from memory, writes it back as JSON and parses that, and passes when both
 * folders agree in what sameForPack compares. A refused manifest passes if its reason holds no
 * line break. For Want::Outcome the line also carries a hash, of the folder or of the reason.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "tools/issue/issue_folder.h"

namespace fuzz_entries {

namespace {

// What pack takes from a manifest, in one hash.
std::string manifestHash(const IssueFolder& folder) {
    Fnv1a hash;
    hash.add(folder.codepage);
    hash.add(folder.stub);
    for (const FolderSlot& slot : folder.slots) {
        hash.add(std::string_view(roleName(slot.role)));
        hash.add(slot.file);
        // Going through uint32_t keeps a negative item to 32 bits: -1 is hashed as 0xFFFFFFFF,
        // without sign extension.
        hash.add(static_cast<uint64_t>(static_cast<uint32_t>(slot.item)));
        hash.add(slot.utf8);
    }
    return hash.hex();
}

// Compares the same fields as manifestHash, so a field added to one belongs in the other. Slots
// are compared in order, and the size check keeps b.slots[i] in range.
bool sameForPack(const IssueFolder& a, const IssueFolder& b) {
    if (a.codepage != b.codepage || a.stub != b.stub || a.slots.size() != b.slots.size()) {
        return false;
    }
    for (size_t i = 0; i < a.slots.size(); ++i) {
        const FolderSlot& x = a.slots[i];
        const FolderSlot& y = b.slots[i];
        if (x.role != y.role || x.file != y.file || x.item != y.item || x.utf8 != y.utf8) {
            return false;
        }
    }
    return true;
}

}  // namespace

Outcome runManifest(std::span<const uint8_t> input, Want want) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const Result<IssueFolder> read = IssueFolder::parse(text);
    if (!read) {
        // Pack and check print the reason as one line after the manifest's path.
        const bool oneLine = read.error().find_first_of("\r\n") == std::string::npos;
        if (want == Want::Checks) return {.passed = oneLine, .line = {}};
        Fnv1a why;
        why.add(read.error());
        return {.passed = oneLine, .line = "refused why=" + why.hex()};
    }
    // The manifest as extract writes it reads back as the same folder for pack.
    const Result<IssueFolder> again = IssueFolder::parse(read->toJson().dump(2));
    // A second parse that fails counts as a difference, and the && keeps *again from being read
    // then.
    const bool same = again && sameForPack(*read, *again);
    if (want == Want::Checks) return {.passed = same, .line = {}};
    return {.passed = same,
            .line = std::string(same ? "read" : "read-differs") + " slots=" +
                    std::to_string(read->slots.size()) + " manifest=" + manifestHash(*read)};
}

}  // namespace fuzz_entries
