#pragma once

#include <string>
#include <vector>

#include "magazine/archive.h"

// Whether an issue's slots lie in order without gaps or overlaps: slot 0 at the
// start of the data block, each further slot right after the one before, the
// directory right after the last, and a trailer that says just that. Only such
// an issue comes back byte for byte from `zptool extract` and `zptool pack`.
struct SlotLayout {
    bool inOrder = false;
    std::vector<std::string> problems;  // each departure from that shape, one sentence each

    // What `zptool pack` makes of the extracted issue; empty when it is in order.
    std::string packResult() const;

    static SlotLayout of(const Archive& archive);
};
