#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "magazine/archive.h"
#include "magazine/text_layout.h"

// How bad a finding is: an error means the reader shows something broken or
// nothing at all; a warning means it shows something the maker likely did not mean.
enum class Severity { Error, Warning };

// One problem `zptool check` (and pack, which runs the same checks) reports.
// Lines and columns count from 1; in an issue's stored texts a column counts
// bytes, in a folder's UTF-8 texts characters (one character is one stored byte).
struct Finding {
    Severity severity = Severity::Error;
    std::string code;     // a stable identifier for scripts, such as "item-missing-slot"
    int64_t slot = -1;    // -1: the issue or folder as a whole
    int32_t line = 0;     // 0: not in a text
    int32_t column = 0;   // 0: the whole line
    std::string file;     // set for a folder: the file the slot comes from
    std::string message;  // one sentence: what is wrong and what the reader does with it
};

// The findings of a whole issue, in slot order and then line order.
struct CheckReport {
    std::vector<Finding> findings;

    void add(Finding finding) { findings.push_back(std::move(finding)); }
    int count(Severity severity) const;
    // "PATH: slot S, line L, column C: error: MESSAGE" for one finding.
    static std::string describe(const Finding& finding, const std::string& where);
};

// Everything the reader would show broken or oddly in an issue image, read the
// way the reader reads it.
void checkIssue(std::unique_ptr<Archive> archive, CheckReport& report);

// The WCAG 2 contrast ratio of two 0x00RRGGBB colours: 1 (same) to 21.
double contrastRatio(uint32_t a, uint32_t b);

// The glyphs the font code draws for one line, as the screens place them:
// calls glyph(byteIndex, column) for each, columns counted from 0 in 8-pixel
// steps. The line ends at `length` or its first NUL, as drawing reads it.
template <class Glyph>
void forEachDrawnGlyph(const uint8_t* text, size_t length, Glyph glyph) {
    const auto* chars = reinterpret_cast<const char*>(text);
    const std::string line(chars, std::find(chars, chars + length, '\0'));
    text_layout::layoutText(
        line.c_str(), 0, 0,
        [&](const text_layout::PlacedGlyph& g) {
            // A colour code cut short by the line's end: nothing a maker wrote.
            if (static_cast<size_t>(g.offset) >= line.size()) return;
            glyph(static_cast<size_t>(g.offset), g.x / text_layout::kGlyphWidth);
        },
        [](uint8_t) {});
}
