#pragma once

#include <cstdint>

class Magazine;

// Key-state table, one entry per Windows virtual-key code; 1 while the key is down.
extern uint8_t g_keyDown[256];
// Set once, by closing the window or Escape on the contents screen; ends the main loop.
extern int32_t g_quit;

// Virtual-key codes the navigation acts on.
inline constexpr int kVkReturn = 13;
inline constexpr int kVkEscape = 27;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;
inline constexpr int kVkS = 83;

// Clears entries 0 to 254 of the key table.
void clearKeys();

// Draws the current state's screen when the magazine is dirty, then clears the mark.
void drawScreen(Magazine& magazine);
// Acts on at most one key, keeps the contents selection on an item line and
// recomputes the contents page.
void navigate(Magazine& magazine);

void openSelectedItem(Magazine& magazine);
void saveArticle(Magazine& magazine);
void seekItemLine(Magazine& magazine, int direction);

// One pass of the reader: drawScreen, then navigate. The main loop and the
// offline renderer both run exactly this.
void readerPass(Magazine& magazine);
