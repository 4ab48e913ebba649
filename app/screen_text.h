#pragma once

#include <string>

#include "common/code_page_table.h"

class Magazine;
class Navigation;

// What Ctrl+C copies from the screen shown, in UTF-8: an article's whole text
// as `zptool cat` prints it, the contents' lines as the contents screen shows
// them (blanks at their ends cut), the title on the title screen and a
// picture's title on its own; and the words the caption names it by
// ("article 8").
struct ScreenText {
    std::string text;
    std::string name;

    static ScreenText of(Magazine& magazine, const Navigation& navigation,
                         const CodePageTable& codePage);
};
