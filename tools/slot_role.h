#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "magazine/archive.h"

// What the reader does with a slot, as far as the issue itself tells.
enum class SlotRole {
    Background,         // slot 0: the 640x480 picture behind contents and articles
    BackgroundPalette,  // slot 1: its 6-bit palette
    Spare,              // slot 2 when nothing names it
    Font,               // slot 3: 256 glyphs of 8x16
    Contents,           // slot 4
    Title,              // slot 5
    TitlePicture,       // the first 640x480 slot from 2 upward
    TitlePalette,       // the slot after it
    Article,            // named by a contents item number of at most 500
    Gif,                // named by an item number above 500, less 500
    Other,              // nothing the reader reaches through the issue's own data
};

std::string_view roleName(SlotRole role);
std::optional<SlotRole> roleNamed(std::string_view name);

struct SlotRoleInfo {
    SlotRole role = SlotRole::Other;
    int32_t item = 0;  // the contents item number for articles and GIFs
};

// Number of slots the reader finds in the directory. Zero when the directory
// would start before the file, since no such issue can be listed sensibly.
int32_t slotCount(const Archive& archive);

// The role of every slot 0 .. slotCount - 1. A slot that several roles reach
// gets the first of: the fixed slots 0, 1, 3, 4, 5; the title picture and its
// palette; articles and GIFs in contents order; slot 2 as spare.
std::vector<SlotRoleInfo> assignSlotRoles(const Archive& archive);
