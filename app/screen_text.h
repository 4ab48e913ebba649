#pragma once

#include <string>

#include "common/code_page_table.h"

class Magazine;
class Navigation;

// What Ctrl+C copies from the screen shown, in UTF-8: an article's whole text
// as `zptool cat` prints it, the contents' lines as the contents screen shows
// them (blanks at their ends cut), the title on the title screen and a
// picture's title on its own; and the notices that say whether it was copied,
// naming what it is ("Copied article 8").
struct ScreenText {
    std::string text;
    std::string copied;
    std::string notCopied;

    static ScreenText of(Magazine& magazine, const Navigation& navigation,
                         const CodePageTable& codePage);
};
