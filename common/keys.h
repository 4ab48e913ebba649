#pragma once

#include <cstdint>
#include <span>

// The key-state table and the quit flag that the window fills and the
// navigation reads: one entry per Windows virtual-key code, 1 while the key is
// down. Front ends and tests may keep tables of their own; the reader's are
// these globals.
using KeyTable = std::span<uint8_t, 256>;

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

// Clears entries 0 to 254 of a key table (entry 255 is left alone).
void clearKeys(KeyTable keys);
// The same for g_keyDown.
void clearKeys();
