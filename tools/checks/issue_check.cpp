/*
 * Judges an issue image as the reader would show it and reports what would look wrong or not open.
 * checkIssue gives the archive to a Magazine, runs a Checker over it and sorts the findings by
 * place. A file that is no issue ends the run at once; otherwise the title picture's slot is found
 * first, since later steps compare against it. The contents lines then lead to the articles and
 * pictures they name, so a slot that no line names gets no such check. Texts are read from copies,
 * and the font decides which of their characters can be seen.
 */
#include "tools/checks/issue_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "common/slot_map.h"
#include "magazine/contents_list.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "magazine/text_block.h"
#include "screens/gif_loader.h"
#include "screens/palette.h"
#include "screens/screen_layout.h"
#include "tools/formats/picture_decoder.h"
#include "tools/issue/background_colour.h"

namespace {

std::string hexByte(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// WCAG relative luminance of a colour with blue in its low byte: the gamma curve is undone for
// each channel, then the channels are weighted. White gives 1, black 0, and pure blue (0x0000FF)
// 0.0722.
double luminance(uint32_t colour) {
    double sum = 0;
    constexpr double kWeights[3] = {0.0722, 0.7152, 0.2126};  // blue, green, red
    for (int k = 0; k < 3; ++k) {
        const double c = static_cast<double>((colour >> (8 * k)) & 0xFF) / 255.0;
        sum += kWeights[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The lines of a stored text as the reader reads them (lines 0 to countLines()),
// from a copy: reading rewrites NUL bytes.
class StoredText {
  public:
    explicit StoredText(std::span<const uint8_t> bytes)
        : copy_(bytes.begin(), bytes.end()),
          block_(copy_.data(), static_cast<int32_t>(copy_.size())) {}

    int32_t lastLine() { return block_.countLines(); }
    std::string line(int32_t n) {
        // Zeroed so that a call which writes nothing still yields an empty string; the conversion
        // on return stops at the first NUL.
        char buffer[screen_layout::kLineBuffer] = {};
        block_.getLine(n, buffer, sizeof buffer);
        return buffer;
    }

  private:
    // Declared before block_, which points into it: members are built in this order, so the copy
    // exists when block_ takes its address.
    std::vector<uint8_t> copy_;
    TextBlock block_;
};

// Meant for one run: blankReported_ and the decoder's budget carry over from slot to slot.
// archive_ refers to the magazine's own archive, so the magazine must outlive the checker.
class Checker {
  public:
    Checker(Magazine& magazine, CheckReport& report)
        : magazine_(magazine), archive_(*magazine.archive), report_(report) {}

    void run() {
        if (!trailerNamesData()) return;
        // Found once: every contents line asks whether its slot is this one,
        // and the search walks the whole directory.
        titlePicture_ = archive_.findTitlePictureSlot();
        fixedSlots();
        textColours();
        contentsItems();
        titleText();
    }

  private:
    void add(Severity severity, const char* code, int64_t slot, int32_t line, int32_t column,
             std::string message) {
        report_.add({severity, code, slot, line, column, {}, std::move(message)});
    }

    bool usable(int32_t slot) const { return !archive_.slot(slot).empty(); }

    bool trailerNamesData() {
        const std::optional<std::string> why = IssueVerdict::of(archive_, kNeedToReport).reason();
        if (!why) return true;
        add(Severity::Error, "not-an-issue", -1, 0, 0, "not an issue file: " + *why);
        return false;
    }

    // Reports at most one problem, the most basic first: no such slot, data outside the file, too
    // few bytes. `shortfall` says what the viewer gets to see as a result.
    void fixedSlot(int32_t slot, const char* what, int32_t minimum, const std::string& shortfall) {
        const int32_t length = archive_.slotLength(slot);
        if (!archive_.slotExists(slot)) {
            add(Severity::Error, "missing-slot", slot, 0, 0,
                std::string("there is no slot ") + std::to_string(slot) + " (" + what +
                    "): " + shortfall);
        } else if (!archive_.slotData(slot) && archive_.entry(slot)->length != 0) {
            // There is no data although the slot's entry records a length. With a recorded length
            // of 0 the slot is merely empty and is left to the test of the minimum below.
            add(Severity::Error, "slot-outside-file", slot, 0, 0,
                std::string("the ") + what + " lies outside the file: " + shortfall);
        } else if (length < minimum) {
            add(Severity::Error, "short-slot", slot, 0, 0,
                std::string("the ") + what + " holds " + std::to_string(length) +
                    " bytes, fewer than " + std::to_string(minimum) + ": " + shortfall);
        }
    }

    void fixedSlots() {
        fixedSlot(slot_map::kBackground, "background picture", kPictureBytes,
                  "contents and articles show on black");
        fixedSlot(slot_map::kBackgroundPalette, "background palette", kPaletteBytes,
                  "the background and every text show as black");
        fixedSlot(slot_map::kFont, "font", kFontBytes, "text shows without glyphs");
        // A text has no set size, so one byte is enough here; its line ends are tested in
        // contentsItems.
        fixedSlot(slot_map::kContents, "contents", 1, "there is nothing to open");
        // 0 means no title picture was found. Only the palette is tested, as the slot was found by
        // the picture it holds.
        if (const int32_t t = titlePicture_; t != 0) {
            fixedSlot(t + 1, "title picture's palette", kPaletteBytes,
                      "the title picture shows as black");
        }
        if (!usable(slot_map::kTitle)) {
            add(Severity::Warning, "no-title", slot_map::kTitle, 0, 0,
                "the title slot is empty: the contents screen shows no title, and the text "
                "layout is the default one");
        }
    }

    // WCAG 2: text needs a ratio of at least 3 to the background behind it,
    // taken as the colour the background picture uses most.
    void textColours() {
        const uint8_t* picture = archive_.fixedSlotData(slot_map::kBackground, kPictureBytes);
        const uint8_t* palette =
            archive_.fixedSlotData(slot_map::kBackgroundPalette, kPaletteBytes);
        if (!picture || !palette) return;
        const auto [most, ground] = backgroundColour(archive_);
        for (const auto& [entry, what] :
             {std::pair{slot_map::kNormalTextEntry, "text"},
              std::pair{slot_map::kHighlightTextEntry, "highlighted text"}}) {
            const double ratio = contrastRatio(paletteColour(palette + 3 * entry), ground);
            if (ratio >= 3.0) continue;
            char text[200];
            std::snprintf(text, sizeof text,
                          "palette entry %d (the colour of %s) against entry %d, the colour the "
                          "background uses most: contrast ratio %.2f, below 3",
                          entry, what, most, ratio);
            add(Severity::Warning, "low-contrast", slot_map::kBackgroundPalette, 0, 0, text);
        }
    }

    bool isFixed(int64_t slot) const {
        const int64_t t = titlePicture_;
        return slot == slot_map::kBackground || slot == slot_map::kBackgroundPalette ||
               slot == slot_map::kFont || slot == slot_map::kContents || slot == slot_map::kTitle ||
               (t != 0 && (slot == t || slot == t + 1));
    }

    void contentsItems() {
        // An empty contents slot is already reported by fixedSlots, so only one with bytes is
        // tested for line ends. Without them there is no line to read.
        if (usable(slot_map::kContents) && !hasLineEnd(slot_map::kContents, "contents")) return;
        ContentsList& contents = *magazine_.contents;
        StoredText text(archive_.slot(slot_map::kContents));
        std::set<int64_t> seen;
        for (int32_t n = 0; n <= contents.lineCount; ++n) {
            const std::string line = text.line(n);
            // Line numbers run up to lineCount itself; the last line is empty when the text ends
            // with a line end, and holds no entry then.
            if (n == contents.lineCount && line.empty()) break;
            glyphs(slot_map::kContents, n + 1,
                   std::string_view(line).substr(0, screen_layout::kContentsColumns));
            const int32_t item = contents.itemNumber(n);
            if (item == 0) {
                digitsWithoutItem(n + 1, line);
                continue;
            }
            const int32_t column = ContentsList::kItemColumn + 1;
            const int64_t slot = slot_map::itemSlot(item);
            const std::string names =
                "item " + std::to_string(item) + " names slot " + std::to_string(slot);
            // The range is tested on the 64-bit number, before it is narrowed for slotExists: a
            // number past 32 bits would otherwise turn into some other slot.
            if (slot < 0 || slot > std::numeric_limits<int32_t>::max() ||
                !archive_.slotExists(static_cast<int32_t>(slot))) {
                add(Severity::Error, "item-missing-slot", slot_map::kContents, n + 1, column,
                    names + ", which does not exist: Enter opens nothing");
                continue;
            }
            const auto s = static_cast<int32_t>(slot);
            if (isFixed(slot)) {
                add(Severity::Error, "item-fixed-slot", slot_map::kContents, n + 1, column,
                    names +
                        ", one of the slots the reader reads for itself (0 to 5, the title "
                        "picture and its palette)");
                continue;
            }
            if (!usable(s)) {
                add(Severity::Error, "item-empty-slot", slot_map::kContents, n + 1, column,
                    names + ", which is empty or lies outside the file");
                continue;
            }
            // Reached only by slots that can be opened. A slot named twice is examined once, while
            // the errors above are told for each line. Items 7 and 507 both name slot 7, so the
            // first of them decides whether it is checked as an article or a picture.
            if (!seen.insert(slot).second) continue;
            if (slot_map::isPictureItem(item)) {
                picture(s, n + 1, names);
            } else {
                article(s);
            }
        }
    }

    // A heading that ends in a number is fine; a number meant as an item but
    // not at column 41 opens nothing.
    void digitsWithoutItem(int32_t line, const std::string& text) {
        // For "Part 12" end is 6 and start moves back from 6 to 5, so the finding names column 6
        // and the number 12. A blank line gives npos and is left alone.
        const size_t end = text.find_last_not_of(' ');
        if (end == std::string::npos || text[end] < '0' || text[end] > '9') return;
        size_t start = end;
        while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        add(Severity::Warning, "digits-without-item", slot_map::kContents, line,
            static_cast<int32_t>(start + 1),
            "the line ends in the number " + text.substr(start, end - start + 1) +
                " but carries no item: the reader reads an item number only from column " +
                std::to_string(ContentsList::kItemColumn + 1));
    }

    void picture(int32_t slot, int32_t line, const std::string& names) {
        const std::span<uint8_t> bytes = archive_.slot(slot);
        // The size test comes first, so that four bytes are there to compare. "GIF8" opens both
        // GIF87a and GIF89a files.
        const bool gif = bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' &&
                         bytes[2] == 'F' && bytes[3] == '8';
        if (!gif) {
            add(Severity::Error, "item-not-gif", slot, 0, 0,
                "contents line " + std::to_string(line) + ": " + names +
                    ", which holds no GIF picture (items from 501 up are pictures)");
            return;
        }
        const DecodedPicture& picture =
            gifs_.decode(bytes.data(), static_cast<int32_t>(bytes.size()));
        const GifDecoding& decoded = picture.decoding;
        // Asked before decoded.ok, because a picture skipped for its cost was never decoded and is
        // no proof of a broken file. The budget is shared by the pictures of one run, so earlier
        // ones can use it up.
        if (picture.tooCostly) {
            add(Severity::Warning, "gif-not-checked", slot, 0, 0,
                "the GIF picture was not decoded: the pictures before it took the " +
                    std::to_string(gifs_.budget()) + " pixels (" +
                    std::to_string(gifs_.budget() / kPictureBytes) +
                    " full screens) one check decodes");
        } else if (!decoded.ok) {
            add(Severity::Error, "gif-broken", slot, 0, 0,
                "the GIF picture does not decode: " + decoded.reason);
        } else if (decoded.width != kScreenWidth || decoded.height != kScreenHeight) {
            add(Severity::Warning, "gif-size", slot, 0, 0,
                "the GIF picture is " + std::to_string(decoded.width) + "x" +
                    std::to_string(decoded.height) +
                    ", not 640x480: the reader lays its rows out 640 pixels wide");
        }
    }

    // A TextBlock without both CR and LF has no lines the reader can read.
    bool hasLineEnd(int32_t slot, const char* what) {
        const std::span<uint8_t> bytes = archive_.slot(slot);
        const bool cr = std::find(bytes.begin(), bytes.end(), 13) != bytes.end();
        const bool lf = std::find(bytes.begin(), bytes.end(), 10) != bytes.end();
        if (cr && lf) return true;
        add(Severity::Error, "no-line-end", slot, 0, 0,
            std::string("the ") + what +
                " has no CR LF anywhere: the reader shows it empty (end its lines with CR LF)");
        return false;
    }

    void article(int32_t slot) {
        if (!hasLineEnd(slot, "article")) return;
        StoredText text(archive_.slot(slot));
        const int32_t last = text.lastLine();
        for (int32_t n = 0; n <= last; ++n) {
            const std::string line = text.line(n);
            glyphs(slot, n + 1, line);
            // One finding a line, for the first glyph past the edge. `column` is the place on the
            // screen counted from 0, so 79 still fits; `at` is the byte in the line, which the
            // finding names.
            bool reported = false;
            forEachDrawnGlyph(reinterpret_cast<const uint8_t*>(line.data()), line.size(),
                              [&](size_t at, int64_t column) {
                                  if (reported || column < screen_layout::kArticleColumns) return;
                                  reported = true;
                                  add(Severity::Warning, "line-too-long", slot, n + 1,
                                      static_cast<int32_t>(at + 1),
                                      "the line runs past column 80: the reader cuts it at the "
                                      "edge of the screen");
                              });
        }
        const int32_t perPage = magazine_.linesPerColumn;
        const int32_t lastPage = last / perPage;
        if (lastPage == 0) return;
        for (int32_t n = lastPage * perPage; n <= last; ++n) {
            bool ink = false;
            const std::string line = text.line(n);
            // A glyph other than a space counts as ink, even one the font leaves blank.
            forEachDrawnGlyph(reinterpret_cast<const uint8_t*>(line.data()), line.size(),
                              [&](size_t at, int64_t) { ink = ink || line[at] != ' '; });
            if (ink) return;
        }
        add(Severity::Warning, "blank-last-page", slot, lastPage * perPage + 1, 0,
            "the last page (" + std::to_string(lastPage + 1) + " of " +
                std::to_string(lastPage + 1) + ", " + std::to_string(perPage) +
                " lines a page in this layout) shows nothing: drop the empty lines at the end");
    }

    void titleText() {
        StoredText text(archive_.slot(slot_map::kTitle));
        glyphs(slot_map::kTitle, 1, text.line(0));
    }

    // Glyphs the font leaves blank show as spaces; each character once per slot.
    void glyphs(int64_t slot, int32_t line, std::string_view text) {
        const uint8_t* font = archive_.fixedSlotData(slot_map::kFont, kFontBytes);
        // Without a whole font each character would seem blank; fixedSlots reports the font
        // itself.
        if (!font) return;
        forEachDrawnGlyph(
            reinterpret_cast<const uint8_t*>(text.data()), text.size(), [&](size_t at, int64_t) {
                const auto c = static_cast<uint8_t>(text[at]);
                if (c == ' ' || c == 0 || c == 0xFF) return;  // blank by nature
                // Each glyph has 16 bytes, one per row, so character 65 starts at byte 1040. One
                // row that is not zero makes it visible.
                if (std::any_of(font + 16 * c, font + 16 * c + 16, [](uint8_t row) { return row; }))
                    return;
                // insert tells whether the pair is new, so the finding names the first place the
                // character is met in this slot.
                if (!blankReported_.insert({slot, c}).second) return;
                add(Severity::Warning, "blank-glyph", slot, line, static_cast<int32_t>(at + 1),
                    "character " + hexByte(c) +
                        " has a blank glyph in the font: it shows as a space");
            });
    }

    Magazine& magazine_;
    const Archive& archive_;
    CheckReport& report_;
    int32_t titlePicture_ = 0;
    PictureDecoder gifs_{false};
    std::set<std::pair<int64_t, uint8_t>> blankReported_;
};

}  // namespace

int CheckReport::count(Severity severity) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == severity;
    }));
}

std::string CheckReport::describe(const Finding& f, const std::string& where) {
    std::string text = where;
    if (f.slot >= 0) text += ": slot " + std::to_string(f.slot);
    if (f.line > 0) text += ", line " + std::to_string(f.line);
    if (f.column > 0) text += ", column " + std::to_string(f.column);
    text += f.severity == Severity::Error ? ": error: " : ": warning: ";
    return text + f.message;
}

// Gives the same result in either order, from 1 for equal colours to 21 for black on white: 1.05 /
// 0.05.
double contrastRatio(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void checkIssue(std::unique_ptr<Archive> archive, CheckReport& report) {
    // Read as the reader reads it: the Magazine settles the title and layout.
    const auto magazine = std::make_unique<Magazine>(std::move(archive));
    Checker(*magazine, report).run();
    // Sorts the whole list, entries from earlier checks included. Slot -1 comes first, and
    // findings at the same place keep the order in which they were added.
    std::stable_sort(
        report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
            return std::tie(a.slot, a.line, a.column) < std::tie(b.slot, b.line, b.column);
        });
}
