#pragma once

#include <cstdint>

#include "common/keys.h"

class Magazine;

// Draws the current state's screen when the magazine is dirty, then clears the mark.
void drawScreen(Magazine& magazine);
// Acts on at most one key of `keys` (clearing the table after it), keeps the
// contents selection on an item line and recomputes the contents page. Escape on
// the contents sets `quit`.
void navigate(Magazine& magazine, KeyTable keys, int32_t& quit);
// The same on g_keyDown and g_quit.
void navigate(Magazine& magazine);

void openSelectedItem(Magazine& magazine);
void saveArticle(Magazine& magazine);
void seekItemLine(Magazine& magazine, int direction);

// One pass of the reader: drawScreen, then navigate. The main loop, the offline
// renderer and the fuzzers all run exactly this.
void readerPass(Magazine& magazine, KeyTable keys, int32_t& quit);
// The same on g_keyDown and g_quit.
void readerPass(Magazine& magazine);
