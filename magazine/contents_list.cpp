/*
 * Finds the item number a contents line carries and, for the reverse question, has titleLine build
 * a sorted index through itemNumber on its first call and search that index from then on.
 */
#include "magazine/contents_list.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "magazine/decimal.h"

ContentsList::ContentsList(uint8_t* text, int32_t length)
    : textBlock(std::make_unique<TextBlock>(text, length)), lineCount(textBlock->countLines()) {}

int32_t ContentsList::itemNumber(int32_t line) {
    // The line equal to countLines() passes too: it is the text after the last CR LF.
    if (line < 0 || line > textBlock->countLines()) return 0;
    char buffer[256];
    textBlock->getLine(line, buffer, sizeof buffer);
    if (std::strlen(buffer) < static_cast<size_t>(kItemColumn)) return 0;
    return parseDecimal(buffer + kItemColumn);
}

int32_t ContentsList::titleLine(int32_t item) {
    if (!titleLinesRead_) {
        titleLinesRead_ = true;
        for (int32_t line = 0; line < lineCount; ++line) {
            if (const int32_t n = itemNumber(line); n != 0) {
                titleLines_.emplace_back(n, line);
            } else {
                lastLineWithoutItem_ = line;
            }
        }
        // By item, a later line after an earlier one; then the last of each item.
        std::sort(titleLines_.begin(), titleLines_.end());
        // Walking backwards, unique meets the highest line of an item first and keeps it, packing
        // the survivors at the back: (3,1) (3,5) (7,2) leaves (3,5) (7,2), and the stale front is
        // erased.
        const auto last =
            std::unique(titleLines_.rbegin(), titleLines_.rend(),
                        [](const auto& a, const auto& b) { return a.first == b.first; });
        titleLines_.erase(titleLines_.begin(), last.base());
    }
    if (item == 0) return lastLineWithoutItem_;
    const auto found = std::lower_bound(titleLines_.begin(), titleLines_.end(),
                                        std::pair{item, std::numeric_limits<int32_t>::min()});
    return found != titleLines_.end() && found->first == item ? found->second : 0;
}
