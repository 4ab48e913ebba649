#pragma once

#include <cstdint>
#include <vector>

// zptool's own DOS program for issues built from scratch: run under DOS it
// prints one line saying what the file is and exits. The data is
// appended after it; the header's size fields cover the program alone, so DOS
// never loads the data.
std::vector<uint8_t> dosStub();
