/*
 * Works out what each slot of an issue is used for, and turns roles into names and back.
 * assignSlotRoles sizes its result with slotCount, then offers roles to slots one after another,
 * the contents lines' items among them. A slot keeps the first role it is given, so the order of
 * the assign calls settles every conflict.
 */
#include "tools/slot_role.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "magazine/contents_list.h"

namespace {

// Both lookups read this one table, so a name from roleName leads back to the same role through
// roleNamed.
constexpr std::array<std::pair<SlotRole, std::string_view>, 11> kNames = {{
    {SlotRole::Background, "background"},
    {SlotRole::BackgroundPalette, "background-palette"},
    {SlotRole::Spare, "spare"},
    {SlotRole::Font, "font"},
    {SlotRole::Contents, "contents"},
    {SlotRole::Title, "title"},
    {SlotRole::TitlePicture, "title-picture"},
    {SlotRole::TitlePalette, "title-palette"},
    {SlotRole::Article, "article"},
    {SlotRole::Gif, "gif"},
    {SlotRole::Other, "other"},
}};

}  // namespace

std::string_view roleName(SlotRole role) {
    for (const auto& [r, name] : kNames) {
        if (r == role) return name;
    }
    return "other";
}

std::optional<SlotRole> roleNamed(std::string_view name) {
    for (const auto& [r, n] : kNames) {
        if (n == name) return r;
    }
    return std::nullopt;
}

int32_t slotCount(const Archive& archive) {
    // The file's last 8 bytes hold no entry, and a partial entry counts as a whole one: a file
    // size of 1000 and a directory start of 970 give (992 - 970 + 7) / 8 = 3.
    const int64_t entriesEnd = int64_t{archive.ripper->fileSize} - 8;
    if (archive.directoryStart < 0 || archive.directoryStart >= entriesEnd) return 0;
    return static_cast<int32_t>((entriesEnd - archive.directoryStart + 7) / 8);
}

std::vector<SlotRoleInfo> assignSlotRoles(const Archive& archive) {
    const int32_t count = slotCount(archive);
    std::vector<SlotRoleInfo> roles(count);
    std::vector<bool> assigned(count, false);
    auto assign = [&](int64_t slot, SlotRole role, int32_t item = 0) {
        // Item numbers come from the issue's text and may point past the directory; such a slot is
        // passed over.
        if (slot < 0 || slot >= count || assigned[slot]) return;
        roles[slot] = {role, item};
        assigned[slot] = true;
    };
    assign(0, SlotRole::Background);
    assign(1, SlotRole::BackgroundPalette);
    assign(3, SlotRole::Font);
    assign(4, SlotRole::Contents);
    assign(5, SlotRole::Title);
    if (const int32_t t = archive.findTitlePictureSlot(); t != 0) {
        assign(t, SlotRole::TitlePicture);
        assign(int64_t{t} + 1, SlotRole::TitlePalette);
    }
    // Each contents line is read on its own, from a copy (reading rewrites NUL
    // bytes), so a long contents costs one pass instead of one walk per line.
    const uint8_t* contents = archive.slotData(4);
    const int64_t length = contents ? archive.slotLength(4) : 0;
    // Without both CR and LF anywhere the reader sees only empty lines.
    const bool hasBreaks = length > 0 &&
                           std::find(contents, contents + length, 13) != contents + length &&
                           std::find(contents, contents + length, 10) != contents + length;
    int64_t start = 0;
    for (int64_t i = 0; hasBreaks && i <= length; ++i) {
        const bool lineEnds =
            i == length || (i + 1 < length && contents[i] == 13 && contents[i + 1] == 10);
        if (!lineEnds) continue;
        // The item number lies within the first 255 characters, as the reader reads it.
        std::vector<uint8_t> line(contents + start, contents + std::min(i, start + 255));
        line.push_back(13);
        line.push_back(10);
        ContentsList one(line.data(), static_cast<int32_t>(line.size()));
        const int32_t item = one.itemNumber(0);
        if (item > 500) {
            // Item 507 makes slot 7 a GIF, while 503 changes nothing, since slot 3 is already the
            // font.
            assign(int64_t{item} - 500, SlotRole::Gif, item);
        } else if (item > 0) {
            assign(item, SlotRole::Article, item);
        }
        // A break at i = 10 starts the next line at 12; the extra step keeps the loop from
        // stopping on the LF.
        start = i + 2;
        ++i;
    }
    // Must come last, so that a title picture or an item number can claim slot 2 first.
    assign(2, SlotRole::Spare);
    return roles;
}
