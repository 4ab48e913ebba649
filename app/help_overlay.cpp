/*
 * Frames the key lines built from the action table with a heading, a blank line on either side and
 * a closing line. The lines are moved out of the returned vector, which the loop keeps alive until
 * it ends.
 */
#include "app/help_overlay.h"

#include <utility>

#include "app/key_reference.h"
#include "common/message_catalogue.h"

std::vector<std::string> helpLines(bool fromShelf) {
    std::vector<std::string> lines = {_("Keys"), ""};
    for (std::string& line : overlayKeyLines(fromShelf)) lines.push_back(std::move(line));
    lines.insert(lines.end(), {"", _("Any key closes this.")});
    return lines;
}

std::vector<std::string> shelfHelpLines() {
    std::vector<std::string> lines = {_("Keys on the shelf"), ""};
    for (std::string& line : shelfKeyLines()) lines.push_back(std::move(line));
    lines.insert(lines.end(), {"", _("Any key closes this.")});
    return lines;
}
