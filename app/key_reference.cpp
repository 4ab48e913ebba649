/*
 * Formats rows of the action table as aligned text, in one string for --help or as separate lines
 * for the overlay. Entries keep the table's order, and a row with null keys for the wanted
 * reference is left out of it.
 */
#include "app/key_reference.h"

#include <algorithm>

#include "common/actions.h"
#include "common/message_catalogue.h"

namespace {

// The keys in a column this wide, then what they do.
constexpr size_t kUsageKeyColumn = 20;
constexpr size_t kOverlayKeyColumn = 19;

std::string referenceLine(const HelpLine& line, size_t column) {
    std::string text = _(line.keys);
    // Short keys are padded to the column, and longer ones still get one blank: at column 20, 5
    // characters grow to 20 and 24 grow to 25.
    text.resize(std::max(column, text.size() + 1), ' ');
    return text + _(line.text);
}

}  // namespace

std::string usageKeyList() {
    std::string list = _("Keys:");
    list += '\n';
    for (const ActionRow& row : actionRows()) {
        if (row.usage.keys) list += "  " + referenceLine(row.usage, kUsageKeyColumn) + "\n";
    }
    return list;
}

std::string shelfKeyList() {
    std::string list = "\n";
    list += _("Keys on the shelf (--shelf):");
    list += '\n';
    for (const ActionRow& row : actionRows()) {
        if (row.shelf.keys) list += "  " + referenceLine(row.shelf, kUsageKeyColumn) + "\n";
    }
    return list;
}

std::vector<std::string> shelfKeyLines() {
    std::vector<std::string> lines;
    for (const ActionRow& row : actionRows()) {
        if (row.shelf.keys) lines.push_back(referenceLine(row.shelf, kOverlayKeyColumn));
    }
    return lines;
}

std::vector<std::string> overlayKeyLines(bool fromShelf) {
    std::vector<std::string> lines;
    for (const ActionRow& row : actionRows()) {
        // A row without a shelf variant falls back to its ordinary overlay line.
        const HelpLine& line =
            fromShelf && row.overlayFromShelf.keys ? row.overlayFromShelf : row.overlay;
        if (line.keys) lines.push_back(referenceLine(line, kOverlayKeyColumn));
    }
    return lines;
}
