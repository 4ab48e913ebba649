#pragma once

#include <cstdint>

#include "common/host.h"

// SDL's box flag for the icon a style asks for (information when it asks for none).
uint32_t messageBoxFlags(uint32_t style);

// Shows a modal box with one OK button and returns when it is closed. A null
// caption gives "Error". Where no box can be shown (no display, no fonts), the
// reason is an error line, "cannot show a message box: REASON", followed on
// stderr by the message as "CAPTION: TEXT", as it stands.
void showMessageBox(const char* text, const char* caption, uint32_t style);
