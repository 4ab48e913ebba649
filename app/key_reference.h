#pragma once

#include <string>
#include <vector>

// The two key references, written from the action table (common/actions.h):
// the list in zp_w32 --help and the lines of the F1 overlay.

// "Keys:" and a line per entry, each ending in a newline.
std::string usageKeyList();
// "Keys on the shelf (--shelf):" and its lines, the same way.
std::string shelfKeyList();
// The overlay's lines of keys, without its heading and its closing line.
std::vector<std::string> overlayKeyLines(bool fromShelf = false);
// The shelf's keys: a line each, for --help and for F1 on the shelf.
std::vector<std::string> shelfKeyLines();
