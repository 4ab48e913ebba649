#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "magazine/archive.h"
#include "magazine/issue_writer.h"
#include "tools/code_page_table.h"
#include "tools/command.h"
#include "tools/dos_stub.h"
#include "tools/file_io.h"
#include "tools/font_sheet.h"
#include "tools/issue_folder.h"
#include "tools/png_io.h"
#include "tools/psf_font.h"

namespace fs = std::filesystem;

namespace {

struct PackOptions {
    std::string folder;
    std::string issue;
};

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// A hand-written UTF-8 text as the issue stores it: each character as its byte
// in the code page, and line ends as CR LF (a lone LF gains its CR).
bool encodeText(const Bytes& utf8, const CodePageTable* codePage, Bytes& out, std::string& error) {
    std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::u32string chars;
    if (codePage) {
        const auto decoded = decodeUtf8(text);
        if (!decoded) {
            error = "not valid UTF-8";
            return false;
        }
        chars = *decoded;
    } else {
        for (char c : text) chars += static_cast<char32_t>(static_cast<unsigned char>(c));
    }
    out.clear();
    int line = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            if (i == 0 || chars[i - 1] != U'\r') out.push_back(13);
            out.push_back(10);
            ++line;
            continue;
        }
        const std::optional<uint8_t> byte =
            codePage ? codePage->fromUnicode(c) : std::optional<uint8_t>(static_cast<uint8_t>(c));
        if (!byte) {
            error = "line " + std::to_string(line) + ": character " + hex(c) + " has no byte in " +
                    codePage->name();
            return false;
        }
        out.push_back(*byte);
    }
    return true;
}

bool isPicture(SlotRole role) {
    return role == SlotRole::Background || role == SlotRole::TitlePicture;
}
bool isPalette(SlotRole role) {
    return role == SlotRole::BackgroundPalette || role == SlotRole::TitlePalette;
}

// The bytes of one slot from its file, by the file's kind and the slot's role.
bool slotBytes(const fs::path& path, SlotRole role, const CodePageTable* codePage, Bytes& out,
               std::string& error) {
    const std::string name = path.filename().string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "missing file";
        return false;
    }
    if (name.ends_with(".png")) {
        if (role == SlotRole::Font) {
            Result<Bytes> font = FontSheet::read(path.string());
            if (!font) {
                error = font.error();
                return false;
            }
            out = std::move(*font);
            return true;
        }
        if (!isPicture(role) && !isPalette(role)) {
            error =
                "a PNG stands for a picture (role background or title-picture), a palette "
                "(background-palette, title-palette) or a font sheet (font), not for the role " +
                std::string(roleName(role));
            return false;
        }
        Result<IndexedImage> read = readIndexedPng(path.string());
        if (!read) {
            error = read.error();
            return false;
        }
        IndexedImage& image = *read;
        if (isPicture(role)) {
            if (image.width != 640 || image.height != 480) {
                error = "picture is " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + ", must be 640x480";
                return false;
            }
            out = std::move(image.pixels);
            return true;
        }
        // The PNG shows each 6-bit component times 4; the slot keeps the 6 bits.
        out.assign(kPaletteBytes, 0);
        for (size_t i = 0; i < image.palette.size() && i < out.size(); ++i) {
            out[i] = static_cast<uint8_t>(image.palette[i] >> 2);
        }
        return true;
    }
    if (name.ends_with(".psf") || name.ends_with(".psf.gz")) {
        if (role != SlotRole::Font) {
            error = "a PSF console font belongs in the font slot, not in the role " +
                    std::string(roleName(role));
            return false;
        }
        const Result<PsfFont> font = PsfFont::load(path.string());
        if (!font) {
            error = font.error();
            return false;
        }
        out = font->issueFont(codePage);
        return true;
    }
    Result<Bytes> raw = readFile(path);
    if (!raw) {
        error = "cannot read";
        return false;
    }
    if (name.ends_with(".utf8.txt")) return encodeText(*raw, codePage, out, error);
    out = std::move(*raw);
    return true;
}

void runPack(const PackOptions& options, CommandContext& context) {
    const fs::path folder = options.folder;
    const Result<IssueFolder> loaded = IssueFolder::load(folder);
    if (!loaded) {
        context.fail(loaded.error());
        return;
    }
    const IssueFolder& manifest = *loaded;
    const std::optional<CodePageTable> table = CodePageTable::named(manifest.codepage);
    const CodePageTable* codePage = table ? &*table : nullptr;

    Bytes program;
    if (manifest.stub.empty()) {
        program = dosStub();
    } else if (Result<Bytes> stub = readFile(folder / manifest.stub); stub) {
        program = std::move(*stub);
    } else {
        context.fail((folder / manifest.stub).string() + ": missing file (the DOS program)");
        return;
    }

    std::string error;
    std::vector<Bytes> slots;
    uint64_t total = program.size() + 8 * (manifest.slots.size() + 1);
    for (size_t i = 0; i < manifest.slots.size(); ++i) {
        const FolderSlot& slot = manifest.slots[i];
        Bytes bytes;
        if (!slot.file.empty() &&
            !slotBytes(folder / slot.file, slot.role, codePage, bytes, error)) {
            context.fail((folder / slot.file).string() + ": " + error + " (slot " +
                         std::to_string(i) + ", " + std::string(roleName(slot.role)) + ")");
            return;
        }
        total += bytes.size();
        // The reader addresses the issue with signed 32-bit offsets.
        if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            context.fail(options.folder + ": the issue would be larger than 2 GiB");
            return;
        }
        slots.push_back(std::move(bytes));
    }

    const Bytes image = writeIssue(program, slots);
    if (!writeFile(options.issue, image)) {
        context.fail(options.issue + ": cannot write");
        return;
    }
    context.out << options.issue << ": " << slots.size() << " slots packed, " << image.size()
                << " bytes\n";
}

}  // namespace

void setUpPackCommand(CLI::App& pack, CommandContext& context) {
    auto options = std::make_shared<PackOptions>();
    pack.add_option("FOLDER", options->folder, "The folder holding manifest.json")->required();
    pack.add_option("-o,--output", options->issue, "The issue file to write (zp*.exe)")->required();
    pack.footer(
        "manifest.json: {\"codepage\": \"cp437\", \"stub\": \"stub.exe\", \"slots\": [{\"role\": "
        "\"background\", \"file\": \"background.png\"}, ...]}\n"
        "Slots are listed in order from 0; a slot without \"file\" is empty, and without \"stub\" "
        "zptool writes a DOS program of its own.\n"
        "Files by kind:\n"
        "  .png       a 640x480 indexed picture (roles background, title-picture), the palette of\n"
        "             such a picture (background-palette, title-palette; components divided by "
        "4),\n"
        "             or a 128x256 font sheet of 16x16 glyphs (font)\n"
        "  .psf[.gz]  an 8x16 console font, PSF1 or PSF2, at least 256 glyphs (font); with a\n"
        "             Unicode table its glyphs are picked in code page order\n"
        "  .utf8.txt  UTF-8 text, stored in the code page with CR LF line ends\n"
        "  any other  taken byte for byte (.txt, .gif, .pal, .bin)");
    pack.callback([options, &context] { runPack(*options, context); });
}
