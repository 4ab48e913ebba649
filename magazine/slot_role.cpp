/*
 * Works out which role each archive slot plays, and converts roles to and from text names.
 * assignSlotRoles passes every claim through one helper that keeps the first claim on a slot, so
 * the order of the calls is the order of precedence. Slots nobody claims keep the default role,
 * Other. Both name lookups scan the same table.
 */
#include "magazine/slot_role.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "common/slot_map.h"
#include "magazine/contents_list.h"

namespace {

// A role without a row here would be named "other" by roleName and could not be found by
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

std::vector<SlotRoleInfo> assignSlotRoles(const Archive& archive) {
    const int32_t count = archive.slotCount();
    std::vector<SlotRoleInfo> roles(count);
    std::vector<bool> assigned(count, false);
    // Item numbers come from the contents text, so a slot outside 0 to count - 1 is dropped before
    // it can index the vectors.
    auto assign = [&](int64_t slot, SlotRole role, int32_t item = 0) {
        if (slot < 0 || slot >= count || assigned[slot]) return;
        roles[slot] = {role, item};
        assigned[slot] = true;
    };
    assign(slot_map::kBackground, SlotRole::Background);
    assign(slot_map::kBackgroundPalette, SlotRole::BackgroundPalette);
    assign(slot_map::kFont, SlotRole::Font);
    assign(slot_map::kContents, SlotRole::Contents);
    assign(slot_map::kTitle, SlotRole::Title);
    // 0 counts as no title picture, and the palette is then left unclaimed too.
    if (const int32_t t = archive.findTitlePictureSlot(); t != 0) {
        assign(t, SlotRole::TitlePicture);
        assign(slot_map::titlePaletteSlot(t), SlotRole::TitlePalette);
    }
    // Each contents line is read on its own, from a copy (reading rewrites NUL
    // bytes), so a long contents costs one pass instead of one walk per line.
    const std::span<const uint8_t> contentsSlot = archive.slot(slot_map::kContents);
    const uint8_t* contents = contentsSlot.data();
    const int64_t length = static_cast<int64_t>(contentsSlot.size());
    // Without both CR and LF anywhere the reader sees only empty lines.
    const bool hasBreaks = length > 0 &&
                           std::find(contents, contents + length, 13) != contents + length &&
                           std::find(contents, contents + length, 10) != contents + length;
    int64_t start = 0;
    // i runs up to length itself so that a last line without a break is still read: for "ab", CR,
    // LF, "cd" (length 6) the lines are bytes 0-1 and 4-5.
    for (int64_t i = 0; hasBreaks && i <= length; ++i) {
        const bool lineEnds =
            i == length || (i + 1 < length && contents[i] == 13 && contents[i + 1] == 10);
        if (!lineEnds) continue;
        // The item number lies within the first 255 characters, as the reader reads it.
        std::vector<uint8_t> line(contents + start, contents + std::min(i, start + 255));
        // The copy stops before the line's own break, and text without both CR and LF reads as
        // empty lines, so a pair is put back.
        line.push_back(13);
        line.push_back(10);
        ContentsList one(line.data(), static_cast<int32_t>(line.size()));
        const int32_t item = one.itemNumber(0);
        if (slot_map::isPictureItem(item)) {
            assign(slot_map::itemSlot(item), SlotRole::Gif, item);
        } else if (item > 0) {
            assign(slot_map::itemSlot(item), SlotRole::Article, item);
        }
        start = i + 2;
        ++i;
    }
    // Claimed last, so a contents line that names this slot wins.
    assign(slot_map::kSpare, SlotRole::Spare);
    return roles;
}
