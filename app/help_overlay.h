#pragma once

// The lines of the on-screen key reference, top to bottom; the first is its
// heading. screens/help_overlay.h draws them.
extern const char* const kHelpLines[];
extern const int kHelpLineCount;
