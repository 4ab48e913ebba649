#include "app/help_overlay.h"

#include <iterator>

const char* const kHelpLines[] = {
    "Keys",
    "",
    "Enter              open the selected item",
    "Up, Down           move the selection",
    "Left, Right        column / page",
    "PageUp, PageDown   previous / next page",
    "Backspace, Space   previous / next page",
    "Home, End          first / last page",
    "Escape             back; on the contents: quit",
    "S                  save the article (cikk_NNN.txt)",
    "M                  music off / on",
    "F12                save the screen (zp_shot_NNN.png)",
    "F11, Alt+Enter     fullscreen on / off",
    "",
    "Any key closes this.",
};
const int kHelpLineCount = static_cast<int>(std::size(kHelpLines));
