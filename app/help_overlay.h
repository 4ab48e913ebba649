#pragma once

#include <string>
#include <vector>

// The lines of the on-screen key reference, top to bottom, written from the
// action table; the first is its heading. screens/help_overlay.h draws them.
// `fromShelf`: inside an issue opened from the shelf, where Escape leads back to it.
std::vector<std::string> helpLines(bool fromShelf = false);
// The same for the shelf.
std::vector<std::string> shelfHelpLines();
