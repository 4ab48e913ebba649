#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/keys.h"

class Magazine;

// What a save wrote: the file's name and whether all of it was written.
struct SaveOutcome {
    std::string name;
    bool written = false;
};

// Draws the current state's screen when the magazine is dirty, then clears the mark.
void drawScreen(Magazine& magazine);
// Acts on at most one key of `keys` (clearing the table after it), keeps the
// contents selection on an item line and recomputes the contents page. Escape on
// the contents sets `quit`. A save's outcome goes to `saved` when given.
void navigate(Magazine& magazine, KeyTable keys, int32_t& quit,
              std::optional<SaveOutcome>* saved = nullptr);
// The same on g_keyDown and g_quit.
void navigate(Magazine& magazine);

// Turns the article shown to its first or last page, marking the magazine
// dirty when that is another page; nothing on other screens.
enum class ArticleEnd { First, Last };
void showArticlePage(Magazine& magazine, ArticleEnd end);

void openSelectedItem(Magazine& magazine);
// Writes the article shown as cikk_NNN.txt in the current folder, through an
// exclusively created temporary file renamed over it; nothing when no article
// is shown.
std::optional<SaveOutcome> saveArticle(Magazine& magazine);
void seekItemLine(Magazine& magazine, int direction);

// One pass of the reader: drawScreen, then navigate. The main loop, the offline
// renderer and the fuzzers all run exactly this.
void readerPass(Magazine& magazine, KeyTable keys, int32_t& quit,
                std::optional<SaveOutcome>* saved = nullptr);
// The same on g_keyDown and g_quit.
void readerPass(Magazine& magazine);
