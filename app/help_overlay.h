#pragma once

#include <string>
#include <vector>

// The lines of the on-screen key reference, top to bottom, written from the
// action table; the first is its heading. screens/help_overlay.h draws them.
std::vector<std::string> helpLines();
// The same for the shelf.
std::vector<std::string> shelfHelpLines();
