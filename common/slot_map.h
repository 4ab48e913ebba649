#pragma once

#include <cstdint>

// Which directory slot holds what. Fixed slots hold the background picture and
// its palette, a spare, the font, the contents and the title; the title picture
// is the first full-screen picture from slot 2 on, its palette in the slot after
// it; a contents item names an article in the slot of its number, or, above
// kLastArticleItem, a GIF picture in slot (item - kLastArticleItem).
namespace slot_map {

inline constexpr int32_t kBackground = 0;
inline constexpr int32_t kBackgroundPalette = 1;
inline constexpr int32_t kSpare = 2;
inline constexpr int32_t kFont = 3;
inline constexpr int32_t kContents = 4;
inline constexpr int32_t kTitle = 5;

// The search for the title picture starts here; 0 means "none found, the
// background serves".
inline constexpr int32_t kFirstTitlePictureCandidate = 2;
inline constexpr int64_t titlePaletteSlot(int64_t titlePictureSlot) { return titlePictureSlot + 1; }

inline constexpr int32_t kLastArticleItem = 500;
inline constexpr bool isPictureItem(int32_t item) { return item > kLastArticleItem; }
// The slot an item names: its own number for an article, less 500 for a GIF.
inline constexpr int64_t itemSlot(int32_t item) {
    return isPictureItem(item) ? int64_t{item} - kLastArticleItem : int64_t{item};
}

// The colours of contents and article text: entries of the background palette.
inline constexpr int32_t kNormalTextEntry = 255;
inline constexpr int32_t kHighlightTextEntry = 254;

}  // namespace slot_map
