// zptool new: a small, complete issue folder to start from, made entirely by
// zptool itself (pictures drawn here, the built-in font, short texts).
#include <cmath>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "common/json_text.h"
#include "common/message_format.h"
#include "common/printable_name.h"
#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/contents_list.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/font_sheet.h"
#include "tools/formats/gif_io.h"
#include "tools/formats/png_io.h"
#include "tools/issue/starter_font.h"
#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

// A contents line: the label, spaces to the item column, the item number from there.
std::string contentsLine(const std::string& label, int labelCharacters, int item) {
    // The caller gives the label's length in characters because label.size() counts UTF-8 bytes,
    // and an accented letter would shift the number. Item 0 makes a plain line with no number.
    // labelCharacters must not exceed kItemColumn, or the count of blanks would no longer make
    // sense.
    std::string line = label;
    if (item != 0) {
        line +=
            std::string(ContentsList::kItemColumn - labelCharacters, ' ') + std::to_string(item);
    }
    return line + "\n";
}

// The manifest after its code page line.
const char* const kManifestSlots = R"(
  "slots": [
    {"slot": 0, "role": "background", "file": "background.png"},
    {"slot": 1, "role": "background-palette", "file": "background.png"},
    {"slot": 2, "role": "spare"},
    {"slot": 3, "role": "font", "file": "font.png"},
    {"slot": 4, "role": "contents", "file": "contents.utf8.txt"},
    {"slot": 5, "role": "title", "file": "title.utf8.txt"},
    {"slot": 6, "role": "article", "item": 6, "file": "welcome.utf8.txt"},
    {"slot": 7, "role": "article", "item": 7, "file": "making.utf8.txt"},
    {"slot": 8, "role": "gif", "item": 508, "file": "picture.gif"},
    {"slot": 9, "role": "title-picture", "file": "title.png"},
    {"slot": 10, "role": "title-palette", "file": "title.png"}
  ]
}
)";

// The numbers in this text repeat what is set elsewhere: the two palette entries are the ones
// backgroundPalette sets through slot_map. A change there needs one here too.
const char* const kWelcome =
    "`chWelcome`cn to a new issue of Zephyrine.\n"
    "\n"
    "This folder is a complete issue: `zptool pack` turns it into zp01.exe, and\n"
    "the reader opens it. Change the texts and the pictures, pack again, and\n"
    "run `zptool check` on the folder or the issue to see what the reader would\n"
    "show wrongly.\n"
    "\n"
    "Markup: a backquote and ch show the text after them in the `chhighlight`cn colour\n"
    "(palette entry 254), a backquote and cn in the normal one (entry 255), and\n"
    "a backquote and u turn `uunderlining`u on and off.\n"
    "\n"
    "A line holds 80 characters; a page holds 21 lines in this layout.\n";

// Describes the very folder runNew writes, so it must stay in step with the slot order in
// kManifestSlots, the item numbers in the contents and the title text. The picture shows the rule
// for GIF items: it is slot 8, and its contents line says 508.
const char* const kMaking =
    "`chHow this issue is made`cn\n"
    "\n"
    "manifest.json lists the slots in order: 0 the background picture, 1 its\n"
    "palette, 2 spare, 3 the font, 4 the contents, 5 the title, then articles\n"
    "and GIF pictures, and last the title picture and its palette.\n"
    "\n"
    "A contents line opens something when its item number stands at column 41:\n"
    "an article in the slot of that number, or, from 501 up, the GIF picture in\n"
    "slot number - 500.\n"
    "\n"
    "The title \"Zephyrine 1.\" gives issue number 1 and the usual layout: 21\n"
    "lines a page from y 82. Issues 8 and 9 use 24 lines from y 28.\n"
    "\n"
    "The font (font.png) is derived from Terminus Font, under the SIL Open Font\n"
    "License 1.1: see font-licence.txt.\n"
    "\n"
    "docs/making-issues.md in zptool's sources tells the whole format.\n";

// Dark blue shading: entries 0 to 63 from near black to dark blue, the text
// colours white (255) and yellow (254), both well readable on it.
std::vector<uint8_t> backgroundPalette() {
    // Starts all black, so the entries from 64 up that are not set below stay 0, 0, 0.
    std::vector<uint8_t> rgb(kPaletteBytes, 0);
    // The integer divisions make steps: red rises by 4 every fourth entry, green by 4 every
    // second, blue by 2 at each. Entry 0 is 0, 0, 32 and entry 63 is 60, 124, 158, all within a
    // byte.
    for (int i = 0; i < 64; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(i / 4 * 4);
        rgb[3 * i + 1] = static_cast<uint8_t>(i / 2 * 4);
        rgb[3 * i + 2] = static_cast<uint8_t>((16 + i) * 2);
    }
    // Writes one entry's three bytes. The text entries lie beyond the shading, so the loop above
    // does not touch them.
    const auto set = [&rgb](int entry, uint8_t r, uint8_t g, uint8_t b) {
        rgb[3 * entry] = r, rgb[3 * entry + 1] = g, rgb[3 * entry + 2] = b;
    };
    set(slot_map::kNormalTextEntry, 252, 252, 252);
    set(slot_map::kHighlightTextEntry, 252, 220, 64);
    return rgb;
}

std::vector<uint8_t> backgroundPixels() {
    // One byte a pixel, a palette entry number, row after row from the top: pixel x, y is at y *
    // kScreenWidth + x.
    std::vector<uint8_t> pixels(kPictureBytes);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // A soft diagonal band over a dark field.
            const int shade = std::abs((x + 2 * y) % 640 - 320) / 40;
            // The shade runs from 0 to 8, so the picture uses just the darkest nine entries: x 0,
            // y 0 gives 320 / 40 = 8, and x 320, y 0 gives 0. Since y counts double, the bands
            // slant.
            pixels[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint8_t>(shade);
        }
    }
    return pixels;
}

// Text in the starter font, each pixel of a glyph as a scale x scale block,
// centred on the row at `top`.
void drawCentredText(std::vector<uint8_t>& pixels, const std::string& text, int top, int scale,
                     uint8_t colour) {
    // 256 glyphs of 16 bytes, a byte for each row of eight pixels.
    const std::span<const uint8_t, 4096> glyphs = starterFont();
    // Nothing here clips: the text must fit the screen's width and top + 16 * scale its height, or
    // pixels land on other rows or outside the buffer. "Zephyrine 1." has 12 characters, at scale
    // 5 480 pixels, which leaves 80 on either side of a 640 pixel row.
    const int width = static_cast<int>(text.size()) * 8 * scale;
    const int left = (kScreenWidth - width) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character's byte value picks the glyph, 'Z' (90) starting at byte 1440. The cast
        // keeps a byte from 0x80 up from becoming a negative index where char is signed. One byte
        // is one glyph, so the text should be ASCII.
        const uint8_t* glyph = &glyphs[static_cast<uint8_t>(text[i]) * 16u];
        for (int row = 0; row < 16; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                // The highest bit is the leftmost pixel. Clear bits are skipped, not painted, so
                // the background shows through between the strokes.
                if (!(glyph[row] & (0x80 >> bit))) continue;
                const int x0 = left + (static_cast<int>(i) * 8 + bit) * scale;
                for (int y = top + row * scale; y < top + (row + 1) * scale; ++y) {
                    for (int x = x0; x < x0 + scale; ++x) {
                        pixels[static_cast<size_t>(y) * kScreenWidth + x] = colour;
                    }
                }
            }
        }
    }
}

// The title screen: the background with the issue's name and, since nothing
// else on it says so, the key that goes on.
std::vector<uint8_t> titlePixels() {
    // Drawn over the same pixels as the background and with its palette, so both text entries are
    // there. The rows leave room for the glyph heights of 16 * scale: the first line covers 120 to
    // 199, the next starts at 230.
    std::vector<uint8_t> pixels = backgroundPixels();
    drawCentredText(pixels, "Zephyrine 1.", 120, 5, slot_map::kHighlightTextEntry);
    drawCentredText(pixels, "a new issue", 230, 2, slot_map::kNormalTextEntry);
    drawCentredText(pixels, "Press Enter for the contents", 360, 2, slot_map::kNormalTextEntry);
    drawCentredText(pixels, "F1: the keys    Escape: quit", 410, 1, slot_map::kNormalTextEntry);
    return pixels;
}

// Rings around the middle of a 640x480 picture, in 32 colours.
void drawPicture(std::vector<uint8_t>& pixels, std::vector<uint8_t>& palette) {
    // assign replaces whatever the caller's vectors held and sets their size, so they may come in
    // empty.
    pixels.assign(kPictureBytes, 0);
    palette.assign(32 * 3, 0);
    // The last entry, 31, is 252, 226, 54. A 33rd would take red to 256, which wraps to 0 in a
    // byte.
    for (int i = 0; i < 32; ++i) {
        palette[3 * i] = static_cast<uint8_t>(128 + 4 * i);
        palette[3 * i + 1] = static_cast<uint8_t>(40 + 6 * i);
        palette[3 * i + 2] = static_cast<uint8_t>(240 - 6 * i);
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // Rings are 10 pixels wide, numbered from the middle. The corner at 0, 0 is 400 pixels
            // away, ring 40, and the remainder brings it back to entry 8; without it the index
            // would run past the 32 colours.
            const double r = std::hypot(x - 320.0, y - 240.0);
            pixels[static_cast<size_t>(y) * kScreenWidth + x] =
                static_cast<uint8_t>(static_cast<int>(r / 10) % 32);
        }
    }
}

// codepage must name a page CodePageTable knows, because runNew uses the table without a null
// check; the choice list in setUpNewCommand limits what can be given.
struct NewOptions {
    std::string folder;
    bool force = false;
    std::string codepage = "cp437";
};

// Writes the whole folder under output->path() and commits it at the end; `folder`, as the user
// typed it, is for messages and the commit.
void runNew(const NewOptions& options, CommandContext& context) {
    const std::string& folder = options.folder;
    std::optional<OutputFolder> output =
        prepareOutputFolderOrFail(folder, options.force, "new", {}, context);
    if (!output) return;
    const fs::path dir = output->path();
    std::vector<uint8_t> gifPixels, gifPalette;
    drawPicture(gifPixels, gifPalette);
    // The second argument is the label's length and the third its item, which must match the
    // manifest: articles 6 and 7 are in slots of the same number, and 508 is the GIF in slot 8.
    const std::string contents = contentsLine("In this issue", 13, 0) + contentsLine("", 0, 0) +
                                 contentsLine("Welcome", 7, 6) +
                                 contentsLine("How this issue is made", 22, 7) +
                                 contentsLine("A picture: rings", 16, 508);
    // The array is filled in order, and a failed write does not stop the ones after it; the
    // results are looked at once all have been tried.
    const std::pair<const char*, Status> written[] = {
        {"background.png", writeIndexedPng((dir / "background.png").string(), backgroundPixels(),
                                           kScreenWidth, kScreenHeight, backgroundPalette())},
        {"title.png", writeIndexedPng((dir / "title.png").string(), titlePixels(), kScreenWidth,
                                      kScreenHeight, backgroundPalette())},
        {"font.png", FontSheet::write((dir / "font.png").string(),
                                      starterFontIn(*CodePageTable::known(options.codepage)))},
        {"font-licence.txt", writeTextFile(dir / "font-licence.txt", starterFontLicence())},
        {"contents.utf8.txt", writeTextFile(dir / "contents.utf8.txt", contents)},
        {"title.utf8.txt", writeTextFile(dir / "title.utf8.txt", "Zephyrine 1. - a new issue\n")},
        {"welcome.utf8.txt", writeTextFile(dir / "welcome.utf8.txt", kWelcome)},
        {"making.utf8.txt", writeTextFile(dir / "making.utf8.txt", kMaking)},
        {"picture.gif", writeGif((dir / "picture.gif").string(), gifPixels, kScreenWidth,
                                 kScreenHeight, gifPalette, false)},
        {"manifest.json",
         writeTextFile(dir / "manifest.json", "{\n  \"codepage\": " + jsonString(options.codepage) +
                                                  "," + kManifestSlots)},
    };
    // Reports the first failure in the array's order and returns before the commit. The path is
    // built from the user's folder, not from the one written to.
    for (const auto& [name, status] : written) {
        if (!status) {
            context.fail((fs::path(folder) / name).string() + ": " + status.error());
            return;
        }
    }
    // Checked here, unlike in a command that ends with the commit, because the success message
    // must not follow a failed one.
    if (!commitOrFail(*output, folder, context)) return;
    const std::string shown = printableName(folder);
    context.out << shown << ": a new issue folder; 'zptool pack " << shown
                << " -o zp01.exe' builds it\n";
}

}  // namespace

void setUpNewCommand(CommandOptions& command, CommandContext& context) {
    // The callback's copy of this pointer keeps the fields alive until the command runs, after
    // this function has returned.
    auto options = std::make_shared<NewOptions>();
    command.argument("DIR", options->folder,
                     _("The folder to create (must not exist, or be empty)"));
    command.flag("--force", options->force, _(kForceFolderHelp));
    command.choice("--codepage", options->codepage,
                   _("Code page of the texts, named in manifest.json; the font is laid out in its "
                     "order, accented letters the starter font lacks drawn from their base letter"),
                   {"cp437", "cp850", "cp852", "cwi2"});
    command.footer(formatMessage(
        _("Writes background.png, title.png (the title screen), font.png (derived from\n"
          "Terminus Font, SIL Open Font License 1.1, see font-licence.txt), contents, title\n"
          "and two articles as .utf8.txt, a GIF picture and manifest.json. The format: {0}."),
        kGuide));
    command.onRun([options, &context] { runNew(*options, context); });
}
