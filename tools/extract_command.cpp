#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "common/codepage.h"
#include "common/slot_map.h"
#include "magazine/archive.h"
#include "tools/command.h"
#include "tools/file_io.h"
#include "tools/font_sheet.h"
#include "tools/issue_folder.h"
#include "tools/png_io.h"
#include "tools/slot_layout.h"
#include "tools/slot_role.h"

namespace fs = std::filesystem;

namespace {

struct ExtractOptions {
    std::string issue;
    std::string folder;
    std::string codepage = "cp437";
};

// A 6-bit palette as the reader shows it: each component masked to 6 bits, times 4.
// A short palette slot leaves the entries it lacks black.
std::vector<uint8_t> shownPalette(std::span<const uint8_t> palette) {
    std::vector<uint8_t> rgb(kPaletteBytes, 0);
    for (size_t i = 0; i < rgb.size() && i < palette.size(); ++i) {
        rgb[i] = static_cast<uint8_t>((palette[i] & 0x3F) << 2);
    }
    return rgb;
}

std::string slotFileName(int32_t slot, const SlotRoleInfo& info, const std::string& extension) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", slot);
    std::string name = prefix + std::string(roleName(info.role));
    if (info.item != 0) name += "-" + std::to_string(info.item);
    return name + extension;
}

void runExtract(const ExtractOptions& options, CommandContext& context) {
    std::error_code ec;
    if (!fs::is_regular_file(options.issue, ec)) {
        context.fail(options.issue + ": no such file");
        return;
    }
    Archive archive(options.issue);
    const int64_t fileSize = archive.ripper->fileSize;
    if (fileSize == 0 && fs::file_size(options.issue, ec) != 0) {
        context.fail(options.issue + ": cannot read");
        return;
    }
    if (fileSize < 8 || archive.directorySize < 8 || archive.directoryStart < 0 ||
        archive.directoryStart > fileSize - 8) {
        context.fail(options.issue +
                     ": not an issue (its trailer names no directory inside the file)");
        return;
    }
    const fs::path folder = options.folder;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        context.fail(options.folder + ": cannot create the folder");
        return;
    }

    IssueFolder manifest;
    manifest.codepage = options.codepage;
    manifest.appendedSize = archive.appendedSize;
    manifest.directorySize = archive.directorySize;
    manifest.layout = SlotLayout::of(archive);
    const std::string iconvName = options.codepage == "cp852" ? "CP852" : "CP437";
    bool written = true;
    auto put = [&](const std::string& name, std::span<const uint8_t> bytes) {
        written = writeFile(folder / name, bytes).ok() && written;
    };
    auto putPng = [&](const std::string& name, const Status& done) {
        if (!done) {
            context.fail((folder / name).string() + ": " + done.error());
            written = false;
        }
    };

    // The DOS program: everything before the data block.
    const int64_t stubEnd = std::clamp<int64_t>(archive.dataStart, 0, archive.directoryStart);
    const uint8_t* image = archive.ripper->bytes.get();
    manifest.stub = "stub.exe";
    put(manifest.stub, {image, static_cast<size_t>(stubEnd)});

    const std::vector<SlotRoleInfo> roles = assignSlotRoles(archive);
    const int32_t titlePicture = archive.findTitlePictureSlot();
    for (int32_t slot = 0; slot < static_cast<int32_t>(roles.size()); ++slot) {
        const SlotRoleInfo& info = roles[slot];
        const std::span<const uint8_t> bytes = archive.slot(slot);
        FolderSlot entry;
        entry.role = info.role;
        entry.item = info.item;
        entry.length = static_cast<int64_t>(bytes.size());
        if (bytes.empty()) {
            manifest.slots.push_back(entry);
            continue;
        }
        switch (info.role) {
            case SlotRole::Background:
            case SlotRole::TitlePicture:
                if (bytes.size() == static_cast<size_t>(kPictureBytes)) {
                    const int64_t paletteSlot = info.role == SlotRole::Background
                                                    ? slot_map::kBackgroundPalette
                                                    : slot_map::titlePaletteSlot(titlePicture);
                    entry.file = slotFileName(slot, info, ".png");
                    putPng(entry.file,
                           writeIndexedPng(
                               (folder / entry.file).string(), bytes, 640, 480,
                               shownPalette(archive.slot(static_cast<int32_t>(paletteSlot)))));
                } else {
                    entry.file = slotFileName(slot, info, ".bin");
                }
                break;
            case SlotRole::BackgroundPalette:
            case SlotRole::TitlePalette:
                entry.file =
                    slotFileName(slot, info, bytes.size() == kPaletteBytes ? ".pal" : ".bin");
                break;
            case SlotRole::Font:
                entry.file = slotFileName(slot, info, ".bin");
                if (bytes.size() == FontSheet::kFontBytes) {
                    entry.sheet = slotFileName(slot, info, ".png");
                    putPng(entry.sheet, FontSheet::write((folder / entry.sheet).string(), bytes));
                }
                break;
            case SlotRole::Contents:
            case SlotRole::Title:
            case SlotRole::Article: {
                entry.file = slotFileName(slot, info, ".txt");
                entry.utf8 = slotFileName(slot, info, ".utf8.txt");
                const std::string_view raw(reinterpret_cast<const char*>(bytes.data()),
                                           bytes.size());
                const std::string utf8 =
                    options.codepage == "raw" ? std::string(raw) : codepageToUtf8(raw, iconvName);
                put(entry.utf8, {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
                break;
            }
            case SlotRole::Gif:
                entry.file = slotFileName(slot, info, ".gif");
                break;
            case SlotRole::Spare:
            case SlotRole::Other:
                entry.file = slotFileName(slot, info, ".bin");
                break;
        }
        // Pictures are kept as PNGs; every other slot also as its exact bytes.
        if (!entry.file.ends_with(".png")) put(entry.file, bytes);
        manifest.slots.push_back(entry);
    }

    if (context.exitCode != 0) return;
    if (!written || !manifest.save(folder)) {
        context.fail(options.folder + ": cannot write the extracted files");
        return;
    }
    context.out << options.issue << ": " << manifest.slots.size() << " slots extracted into "
                << options.folder << '\n';
    if (!manifest.layout->inOrder) {
        context.out << "The slots do not lie in order without gaps or overlaps:\n";
        for (const std::string& problem : manifest.layout->problems) {
            context.out << "  - " << problem << '\n';
        }
        context.out << "So " << manifest.layout->packResult() << ".\n";
    }
}

}  // namespace

void setUpExtractCommand(CLI::App& extract, CommandContext& context) {
    auto options = std::make_shared<ExtractOptions>();
    extract.footer(
        "Pictures become indexed PNGs (palette components shown times 4) beside their exact\n"
        "6-bit palettes (.pal); the font its 4096 bytes (.bin) and a 16x16-glyph PNG sheet;\n"
        "contents, title and articles their stored bytes (.txt) and UTF-8 copies (.utf8.txt);\n"
        "GIF pictures .gif; other slots .bin; the DOS program stub.exe. 'zptool pack' turns\n"
        "the folder back into the same issue when its slots lie in order without gaps or\n"
        "overlaps; extract says so when they do not.");
    extract.add_option("ISSUE", options->issue, "The issue file (zp*.exe)")->required();
    extract.add_option("-o,--output", options->folder, "The folder to write (created if missing)")
        ->required();
    extract
        .add_option("--codepage", options->codepage,
                    "Code page of the texts, for their UTF-8 copies (raw: bytes unchanged)")
        ->check(CLI::IsMember({"cp437", "cp852", "raw"}))
        ->capture_default_str();
    extract.callback([options, &context] { runExtract(*options, context); });
}
