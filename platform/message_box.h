#pragma once

#include <cstdint>

// Message box styles, with the values the reader's callers pass.
inline constexpr uint32_t kMbOk = 0x00;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;

// SDL's box flag for the icon a style asks for (information when it asks for none).
uint32_t messageBoxFlags(uint32_t style);

// Shows a modal box with one OK button and returns when it is closed. A null
// caption gives "Error". Where no box can be shown (no display, no fonts), the
// reason goes to stderr as "zp_w32: cannot show a message box: REASON", then the
// message as "CAPTION: TEXT".
void showMessageBox(const char* text, const char* caption, uint32_t style);
