// zptool palette: shows or sets entries of a folder's palette slot, above all
// 254 and 255, the highlight and normal text colours, which a picture reduced
// to fewer colours leaves black.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "common/message_format.h"
#include "common/printable_name.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/issue_folder.h"
#include "tools/issue/palette_file.h"
#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

// The values the parser fills in. The --set texts stay unparsed here; runPalette turns them into
// entries and colours before it opens anything.
struct PaletteOptions {
    std::string folder;
    int32_t slot = 0;
    std::vector<std::string> sets;
};

// The buffer fits exactly: '#', six digits and the closing NUL. The mask drops any bits above the
// 24 of the colour, which would need more digits and be cut off.
std::string colourText(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// "254=#FFDC40" (the # may be left out): the entry and its colour.
std::optional<std::pair<int, uint32_t>> parseSet(const std::string& text) {
    const size_t equals = text.find('=');
    // With at most three digits before the '=', the entry stays at 999 or below and cannot
    // overflow. "254=#FFDC40" has its '=' at position 3 and passes; "0254=..." is refused though
    // its value would fit.
    if (equals == std::string::npos || equals == 0 || equals > 3) return std::nullopt;
    int entry = 0;
    for (size_t i = 0; i < equals; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        entry = entry * 10 + (text[i] - '0');
    }
    std::string hex = text.substr(equals + 1);
    if (hex.starts_with("#")) hex.erase(0, 1);
    // Entries from 256 to 999 get through the digit loop and are refused here. Exactly six digits
    // are asked for, so short forms such as "#FFF" fail, and so does a second '#'.
    if (entry >= PaletteFile::kEntries || hex.size() != 6) return std::nullopt;
    uint32_t rgb = 0;
    for (const char c : hex) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits, so the first pair ends as red: FFDC40
        // gives red FF, green DC and blue 40.
        rgb = rgb << 4 | static_cast<uint32_t>(digit);
    }
    return std::pair{entry, rgb};
}

void runPalette(const PaletteOptions& options, CommandContext& context) {
    // All the --set texts are parsed before the folder is touched, so one bad text refuses the
    // whole run and leaves the file as it was.
    std::vector<std::pair<int, uint32_t>> sets;
    for (const std::string& text : options.sets) {
        const auto set = parseSet(text);
        if (!set) {
            context.fail("--set takes ENTRY=#RRGGBB, ENTRY from 0 to 255, not '" + text + "'", 2);
            return;
        }
        sets.push_back(*set);
    }
    const Result<IssueFolder> manifest = IssueFolder::load(options.folder);
    if (!manifest) {
        context.fail(manifest.error());
        return;
    }
    // A negative slot wraps to a huge number in this cast, so the signed value is tested first
    // below. Past that test the index is known to lie within the manifest's slots.
    const auto slot = static_cast<size_t>(options.slot);
    if (options.slot < 0 || slot >= manifest->slots.size()) {
        context.fail(options.folder + ": the manifest lists no slot " +
                     std::to_string(options.slot));
        return;
    }
    const FolderSlot& entry = manifest->slots[slot];
    if (entry.role != SlotRole::BackgroundPalette && entry.role != SlotRole::TitlePalette) {
        // Naming a picture slot is an easy slip, so the message points to the slot after it: for
        // slot 0, the background, it says the palette is slot 1.
        const bool picture =
            entry.role == SlotRole::Background || entry.role == SlotRole::TitlePicture;
        context.fail(options.folder + ": slot " + std::to_string(options.slot) + " is the " +
                     std::string(roleName(entry.role)) + ", not a palette" +
                     (picture ? "; its palette is slot " + std::to_string(options.slot + 1) : ""));
        return;
    }
    // Without this test an empty name would join to the folder itself, and that would be opened as
    // a palette.
    if (entry.file.empty()) {
        context.fail(options.folder + ": slot " + std::to_string(options.slot) + " has no file");
        return;
    }
    const fs::path path = fs::path(options.folder) / entry.file;
    // Tested before the open, so a manifest name that leads out of the folder is refused before
    // anything is read or rewritten.
    if (const Result<fs::path> inside = pathInside(options.folder, entry.file); !inside) {
        context.fail(path.string() + ": " + inside.error());
        return;
    }
    Result<PaletteFile> palette = PaletteFile::open(path);
    if (!palette) {
        context.fail(path.string() + ": " + palette.error());
        return;
    }
    if (sets.empty()) {
        for (int i = 0; i < PaletteFile::kEntries; ++i) {
            context.out << i << ' ' << colourText(palette->colour(i)) << '\n';
        }
        return;
    }
    // The entries are set in the order given, so when one is named twice the last colour wins. The
    // file is saved once, after all of them.
    for (const auto& [index, rgb] : sets) palette->set(index, rgb);
    if (const Status saved = palette->save(); !saved) {
        context.fail(path.string() + ": " + saved.error());
        return;
    }
    // The colour is read back from the palette, not taken from the option, since 6-bit components
    // may hold only a near one. An entry named twice is printed twice, both times with its final
    // colour.
    for (const auto& [index, rgb] : sets) {
        context.out << printableName(path.string()) << ": entry " << index << ' '
                    << colourText(palette->colour(index)) << '\n';
        // A picture that draws with a text colour changes with it.
        if (const int64_t pixels = palette->pixelsUsing(index); pixels > 0) {
            context.warn(path.string() + ": " + std::to_string(pixels) +
                         " pixels of the picture use entry " + std::to_string(index) +
                         " and change colour with it");
        }
    }
}

}  // namespace

void setUpPaletteCommand(CommandOptions& command, CommandContext& context) {
    // Shared with the handler below, which runs after this function has returned and reads what
    // the parser stored in these fields.
    auto options = std::make_shared<PaletteOptions>();
    command.argument("FOLDER", options->folder, _("The folder holding manifest.json"));
    command.argument("SLOT", options->slot,
                     _("The palette slot: 1 (the background's), or the title picture's palette"));
    command.repeated("--set", options->sets,
                     _("ENTRY=#RRGGBB: give the entry that colour (as near as the reader's 6-bit "
                       "components come); any number of times"));
    command.footer(formatMessage(
        _("Without --set, lists the 256 entries as the reader shows them. With it, rewrites the\n"
          "file the manifest names for the slot: a .pal, or a PNG, whose pixels stay and whose\n"
          "palette gains all 256 entries. Entry 255 is the normal text colour and 254 the\n"
          "highlight; a picture reduced to fewer colours leaves both black. After reducing\n"
          "the background:\n"
          "  zptool palette FOLDER 1 --set 254=#FCDC40 --set 255=#FCFCFC\n"
          "The format: {0}."),
        kGuide));
    command.onRun([options, &context] { runPalette(*options, context); });
}
