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

// Keys the desktop reader adds beside the navigation's.
inline constexpr int kVkBack = 8;
inline constexpr int kVkSpace = 32;
inline constexpr int kVkPageUp = 33;
inline constexpr int kVkPageDown = 34;
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkM = 77;
inline constexpr int kVkF1 = 112;
inline constexpr int kVkF11 = 122;
inline constexpr int kVkF12 = 123;
// The mouse wheel, one notch per press, in codes that Windows leaves unassigned
// (0x0E, 0x0F), so that no key ever sets them. Nothing releases them: whoever
// reads them clears them.
inline constexpr int kVkWheelUp = 0x0E;
inline constexpr int kVkWheelDown = 0x0F;
// The pointer's buttons, with Windows' codes (VK_LBUTTON, VK_RBUTTON,
// VK_XBUTTON1): a click or a tap is one press, set as the button is let go
// (where it was let go comes with the host's input). As with the wheel, nothing
// releases them: whoever reads them clears them.
inline constexpr int kVkPointerPrimary = 0x01;
inline constexpr int kVkPointerSecondary = 0x02;
inline constexpr int kVkPointerBack = 0x05;
// Every other key of the keyboard that no action uses, in one code Windows
// leaves unassigned (0x07): it reaches the table only so that any key closes
// the key reference.
inline constexpr int kVkOtherKey = 0x07;
// Ctrl+C, copy, in a code Windows reserves (0x0A): the host sets it once per
// press and the reader clears it, so that the C key itself stays a plain key.
inline constexpr int kVkCopy = 0x0A;

// Clears entries 0 to 254 of a key table (entry 255 is left alone).
void clearKeys(KeyTable keys);
