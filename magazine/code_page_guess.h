#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "magazine/archive.h"

// Which of the code pages of CodePageTable::kNames an issue was written in,
// judged from its own bytes: its font (does the glyph at each byte where the
// code pages differ look like the character each one says?) and its texts
// (does each one read letters inside words, or lines and symbols?). Where the
// font's letters cannot be judged, the texts decide: the code page that reads
// the fewest box lines, blocks and mathematical signs amid letters.
struct CodePageGuess {
    std::string name;      // the choice; cp437 when no other reads better
    double score = 0;      // 0 to 1: how much the evidence favours the choice
    std::string runnerUp;  // the next best code page
    // Bytes whose glyph clearly shows a letter another candidate names there
    // and clearly not the choice's own character: the issue redrew them.
    CodePageTable::Redrawn redrawn;

    // The chosen code page reading the redrawn bytes as drawn.
    CodePageTable table() const;

    // Weighs the font (256 glyphs of 16 bytes, or fewer when cut short) and
    // the texts. Pure: the same bytes always give the same answer.
    static CodePageGuess of(std::span<const uint8_t> font,
                            const std::vector<std::span<const uint8_t>>& texts);
    // The same for an opened issue: its font slot, contents, title and articles.
    static CodePageGuess of(const Archive& archive);
};
