/*
 * Scans every line below lineCount, a later match replacing an earlier one; no match gives 0.
 */
#include "magazine/page_layout.h"

namespace page_layout {

int32_t articleTitleLine(ContentsList& contents, int32_t item) {
    int32_t titleLine = 0;
    for (int32_t j = 0; j < contents.lineCount; ++j) {
        if (contents.itemNumber(j) == item) titleLine = j;
    }
    return titleLine;
}

}  // namespace page_layout
