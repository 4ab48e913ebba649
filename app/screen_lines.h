#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/reader_state.h"
#include "common/code_page_table.h"

class Magazine;
class Navigation;

// The text the screen shows, line by line where it stands on the frame, in
// UTF-8 decoded as the text exports decode it: for a front end that lays the
// text over its picture of the frame (to select, copy and read aloud). On the
// title screen the title; on the contents the lines of the page shown
// (the selected one marked, each with its item); on an article the lines of
// the page shown under its title; on a picture its title.
struct ScreenLines {
    struct Line {
        int32_t x = 0;         // the first cell's left edge on the frame, in pixels
        int32_t y = 0;         // the row's top edge
        std::string text;      // one character a cell, blanks at the end cut
        int32_t item = 0;      // the item a contents line opens, 0 for none
        bool current = false;  // the contents line under the selection bar
        // The colours the frame shows the line in, as 0x00RRGGBB: the text
        // colour most of its glyphs are drawn in and the colour most of the
        // background shows behind it (both inverted under the selection bar).
        uint32_t colour = 0;
        uint32_t background = 0;
    };

    ReaderState state = ReaderState::Title;
    // The title on the title screen and the contents; the item's on
    // an article and a picture.
    std::string title;
    // Where the contents and an article show their title on the top line.
    int32_t titleX = 0;
    int32_t titleY = 0;
    // The title line's colours, as a line's.
    uint32_t titleColour = 0;
    uint32_t titleBackground = 0;
    // The page shown and the number of pages, counted from 1 (both 1 on the
    // title and a picture).
    int32_t page = 1;
    int32_t pages = 1;
    std::vector<Line> lines;

    static ScreenLines of(Magazine& magazine, const Navigation& navigation,
                          const CodePageTable& codePage);
};
