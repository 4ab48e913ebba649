// zptool render: runs the reader's passes offline over a key list and writes
// the framebuffer the reader would show as a PNG.
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/navigation.h"
#include "common/slot_map.h"
#include "magazine/bitmap_font.h"
#include "magazine/magazine.h"
#include "screens/gif_loader.h"
#include "tools/commands/command.h"
#include "tools/formats/png_io.h"

namespace {

std::optional<int> keyCode(std::string name) {
    const auto first = name.find_first_not_of(" \t");
    name = first == std::string::npos
               ? ""
               : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, int> kNames[] = {
        {"left", kVkLeft},    {"right", kVkRight},   {"up", kVkUp}, {"down", kVkDown},
        {"enter", kVkReturn}, {"escape", kVkEscape}, {"s", kVkS},
    };
    for (const auto& [known, code] : kNames) {
        if (name == known) return code;
    }
    return std::nullopt;
}

struct RenderOptions {
    std::string issue;
    std::string keys;
    std::string output = "screen.png";
};

bool endsInPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

void render(const RenderOptions& options, CommandContext& context) {
    if (!endsInPng(options.output)) {
        context.fail("render writes PNG only: name the output *.png, not '" + options.output +
                         "' (see 'zptool render --help')",
                     2);
        return;
    }
    std::vector<int> keys;
    std::stringstream list(options.keys);
    for (std::string name; std::getline(list, name, ',');) {
        const std::optional<int> code = keyCode(name);
        if (!code) {
            context.fail(
                "unknown key '" + name + "' (keys: Left, Right, Up, Down, Enter, Escape, S)", 2);
            return;
        }
        keys.push_back(*code);
    }
    const std::unique_ptr<Magazine> magazine = openMagazineOrFail(options.issue, context);
    if (!magazine) return;

    // Every run starts like a fresh reader, with a key table of its own.
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;
    readerPass(*magazine, keyDown, quit);
    for (const int key : keys) {
        if (quit) break;
        keyDown[key] = 1;
        readerPass(*magazine, keyDown, quit);
    }
    if (!quit) drawScreen(*magazine);
    // The reader shows a GIF that fails as far as it decoded, after giflib's own
    // line on stderr; say which slot that was. The screen is still the reader's.
    if (magazine->state == ReaderState::Picture && slot_map::isPictureItem(magazine->currentItem)) {
        const int64_t slot = slot_map::itemSlot(magazine->currentItem);
        const std::span<uint8_t> bytes = magazine->archive->slot(static_cast<int32_t>(slot));
        std::vector<uint8_t> picture(kPictureBytes), palette(kPaletteBytes);
        const GifDecoding decoded = DecodeGif(bytes.data(), static_cast<int32_t>(bytes.size()),
                                              picture.data(), palette.data());
        if (!decoded.ok) {
            context.err << "zptool: warning: slot " << slot << ": " << decoded.reason
                        << " (the GIF picture of item " << magazine->currentItem << ")\n";
        }
    }

    const Status written =
        writeRgbPng(options.output, magazine->framebuffer.get(), kScreenWidth, kScreenHeight);
    if (!written) {
        context.fail(options.output + ": cannot write: " + written.error());
        return;
    }
}

}  // namespace

void setUpRenderCommand(CLI::App& command, CommandContext& context) {
    auto options = std::make_shared<RenderOptions>();
    command.add_option("ISSUE", options->issue, "The issue file (zp*.exe)")->required();
    command.add_option("--keys", options->keys,
                       "Comma-separated keys pressed one per pass: Left, Right, Up, Down, "
                       "Enter, Escape, S (any letter case)");
    command.add_option("-o,--output", options->output, "The PNG to write")->capture_default_str();
    command.callback([&context, options] { render(*options, context); });
}
