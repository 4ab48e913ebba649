#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "magazine/archive.h"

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

// Why the file is no issue at all, in words that follow "not an issue file: ":
// a trailer that puts the data block or the directory outside the file, or a
// directory size that is not 8 plus a multiple of 8. Empty for an issue.
std::string notAnIssueReason(const Archive& archive);

// The WCAG 2 contrast ratio of two 0x00RRGGBB colours: 1 (same) to 21.
double contrastRatio(uint32_t a, uint32_t b);

// Mirrors BitmapFont::drawText's controls for one line: calls glyph(byteIndex,
// column) for each glyph drawn, columns counted from 0 in 8-pixel steps.
template <class Glyph>
void forEachDrawnGlyph(const uint8_t* text, size_t length, Glyph glyph) {
    int64_t pen = 0;
    for (size_t i = 0; i < length && text[i] != 0;) {
        const uint8_t b = text[i];
        const uint8_t next = i + 1 < length ? text[i + 1] : 0;
        const uint8_t arg = i + 2 < length ? text[i + 2] : 0;
        const uint8_t after = i + 3 < length ? text[i + 3] : 0;
        if (b == 13) {
            pen = 0, ++i;
        } else if (b == 10) {
            ++i;
        } else if (b == 9) {
            pen = (pen / 8 + 1) * 8;  // the next multiple of 64 pixels
            ++i;
        } else if (b == '`' && next == 'c') {
            if (arg == 'h' || arg == 'n') {
                i += 3;
            } else if (arg == 0) {
                return;  // glyph 0 at the end of the line: nothing a maker wrote
            } else if (after == 'u') {
                i += 4;
            } else {
                glyph(i + 2, pen);
                ++pen, i += 3;
            }
        } else if (b == '`' && next == 'u') {
            i += 2;
        } else {
            glyph(i, pen);
            ++pen, ++i;
        }
    }
}
