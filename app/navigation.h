#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/keys.h"
#include "screens/gif_loader.h"

class Magazine;

// An article to be saved: the file name and the bytes as the issue stores
// them (inside the issue image, valid while the Magazine is open).
struct ArticleFile {
    std::string name;
    std::span<const uint8_t> bytes;
};

// What a pass leaves to its front end, which does the writing and the telling:
// the article S asked to save, and the decode of a picture Enter opened.
struct PassReport {
    std::optional<ArticleFile> save;
    std::optional<GifDecoding> picture;
};

// Draws the current state's screen when the magazine is dirty, then clears the mark.
void drawScreen(Magazine& magazine);
// Acts on at most one key of `keys` (clearing the table after it), keeps the
// contents selection on an item line and recomputes the contents page. Escape on
// the contents sets `quit`. What the front end is to do goes to `report`, when given.
void navigate(Magazine& magazine, KeyTable keys, int32_t& quit, PassReport* report = nullptr);
// The same on g_keyDown and g_quit.
void navigate(Magazine& magazine);

// Opens the selected line's item; a picture's decode comes back, nothing for an article.
std::optional<GifDecoding> openSelectedItem(Magazine& magazine);
// The article shown, as S saves it: cikk_NNN.txt in the current folder, the
// bytes as stored; nothing when no article is shown.
std::optional<ArticleFile> articleFile(const Magazine& magazine);
void seekItemLine(Magazine& magazine, int direction);

// One pass of the reader: drawScreen, then navigate. The main loop, the offline
// renderer and the fuzzers all run exactly this.
void readerPass(Magazine& magazine, KeyTable keys, int32_t& quit, PassReport* report = nullptr);
// The same on g_keyDown and g_quit.
void readerPass(Magazine& magazine);
