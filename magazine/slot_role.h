#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "magazine/archive.h"

// What the reader does with a slot, as far as the issue itself tells.
enum class SlotRole {
    Background,         // the 640x480 picture behind contents and articles
    BackgroundPalette,  // its 6-bit palette
    Spare,              // the spare slot when nothing names it
    Font,               // 256 glyphs of 8x16
    Contents,
    Title,
    TitlePicture,  // the first 640x480 slot from the first candidate upward
    TitlePalette,  // the slot after it
    Article,       // named by a contents item number of an article
    Gif,           // named by a picture item number
    Other,         // nothing the reader reaches through the issue's own data
};

std::string_view roleName(SlotRole role);
std::optional<SlotRole> roleNamed(std::string_view name);

struct SlotRoleInfo {
    SlotRole role = SlotRole::Other;
    int32_t item = 0;  // the contents item number for articles and GIFs
};

// The role of every slot 0 .. archive.slotCount() - 1. A slot that several roles reach
// gets the first of: the fixed slots of slot_map but the spare; the title
// picture and its palette; articles and GIFs in contents order; the spare.
std::vector<SlotRoleInfo> assignSlotRoles(const Archive& archive);
