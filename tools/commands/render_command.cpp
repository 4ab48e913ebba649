// zptool render: runs the reader's passes offline over a key list and writes
// the framebuffer the reader would show as a PNG.
#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/navigation.h"
#include "app/reader.h"
#include "app/reader_session.h"
#include "app/shelf_run.h"
#include "archives/archive_files.h"
#include "common/actions.h"
#include "common/host.h"
#include "common/regular_file.h"
#include "common/slot_map.h"
#include "screens/gif_loader.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/png_io.h"
#include "tools/support/file_io.h"

namespace {

struct RenderOptions {
    std::vector<std::string> issues;
    std::string keys;
    std::string output = "screen.png";
    bool shelf = false;
};

// '*' any run, '?' any one character, ASCII letter case ignored.
bool namePatternMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip) {
            if (namePatternMatch(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    if (pattern.front() != '?' && lower(pattern.front()) != lower(name.front())) return false;
    return namePatternMatch(pattern.substr(1), name.substr(1));
}

// The reader's shelf run offline: the files as the desktop finds them (archives
// included), the keys one per frame, no window, no music and no kept positions
// (every issue opens at its title, as on a first run).
class RenderShelfHost final : public Host {
  public:
    explicit RenderShelfHost(std::ostream& err) : err_(err) {}

    std::deque<int> keys;

    std::vector<std::string> findFiles(std::string_view pattern) override {
        return findFilesIn(".", pattern);
    }
    std::vector<std::string> findFilesIn(const std::string& folder,
                                         std::string_view pattern) override {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            std::error_code typeError;
            if (entry.is_regular_file(typeError) && namePatternMatch(pattern, name)) {
                names.push_back(name);
            }
        }
        if (error) {
            names = archives_.filesIn(folder, pattern).value_or(std::vector<std::string>{});
            tellWarnings();
        }
        std::ranges::sort(names);
        return names;
    }
    std::vector<std::string> findFilesInArchive(const std::string& path,
                                                std::string_view pattern) override {
        ArchiveFiles::Found found = archives_.membersMatching(path, pattern);
        tellWarnings();
        return std::move(found.paths);
    }
    PathKind pathKind(const std::string& path) override {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (!error && std::filesystem::exists(status)) {
            return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::File;
        }
        const ArchiveFiles::Kind kind = archives_.kindOf(path);
        tellWarnings();
        if (kind == ArchiveFiles::Kind::NotThrough) return PathKind::Missing;
        return kind == ArchiveFiles::Kind::Folder ? PathKind::Folder : PathKind::File;
    }
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override {
        if (std::optional<std::vector<uint8_t>> bytes = ::readRegularFile(path, maxBytes)) {
            return bytes;
        }
        ArchiveFiles::Read read = archives_.read(path, maxBytes);
        tellWarnings();
        return std::move(read.bytes);
    }
    void showMessageBox(const char*, const char*, uint32_t) override {}
    bool openDisplay(KeyTable table) override {
        clearKeys(table);
        return true;
    }
    void setCaption(const char*) override {}
    void pumpEvents(KeyTable table, int32_t&) override {
        if (keys.empty()) return;
        table[keys.front()] = 1;
        keys.pop_front();
    }
    std::optional<FrameTarget> beginFrame() override { return std::nullopt; }
    void endFrame() override {}
    void closeDisplay() override {}
    uint32_t startMusic(std::span<const uint8_t>) override { return 0; }
    void stopMusic(uint32_t) override {}
    bool saveFile(const std::string& name, std::span<const uint8_t> bytes) override {
        return static_cast<bool>(writeFile(name, bytes));
    }

  private:
    std::ostream& err_;
    ArchiveFiles archives_;

    void tellWarnings() {
        for (const std::string& line : archives_.takeWarnings()) {
            err_ << "zptool: warning: " << line << '\n';
        }
    }
};

void renderShelf(const RenderOptions& options, const std::vector<int>& keys,
                 CommandContext& context) {
    RenderShelfHost host(context.err);
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;
    Reader reader(host, keyDown, quit);
    if (reader.startShelf(options.issues)) {
        context.fail("no issue among the files given");
        return;
    }
    for (const int key : keys) {
        if (!reader.running()) break;
        host.keys.push_back(key);
        reader.frame();
    }
    // One frame more draws what the last key led to.
    if (reader.running()) reader.frame();
    const uint32_t* pixels = reader.session() ? reader.session()->screen.framebuffer.get()
                                              : reader.shelf()->screen.framebuffer.get();
    const Status written = writeRgbPng(options.output, pixels, kScreenWidth, kScreenHeight);
    if (!written) context.fail(options.output + ": cannot write: " + written.error());
}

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
        const std::optional<int> code = renderKeyCode(name);
        if (!code) {
            context.fail("unknown key '" + name + "' (keys: " + renderKeyNames() + ")", 2);
            return;
        }
        keys.push_back(*code);
    }
    if (options.shelf) {
        renderShelf(options, keys, context);
        return;
    }
    if (options.issues.size() != 1) {
        context.fail(
            "render takes one ISSUE, or with --shelf any number of files and folders "
            "(see 'zptool render --help')",
            2);
        return;
    }
    const std::string& issue = options.issues.front();
    std::optional<OpenIssue> opened = openIssueOrFail(issue, context);
    if (!opened || !isIssueOrFail(*opened->archive, issue, context)) return;

    // Every run starts like a fresh reader, with a key table of its own.
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;
    const auto session = std::make_unique<ReaderSession>(std::move(opened->archive));
    // S saves the article in the current folder as the reader does; like the
    // reader, the run goes on whether or not the file could be written, but a
    // save that failed fails the job.
    std::optional<GifDecoding> picture;  // the decode of the picture last opened
    const auto pass = [&] {
        PassReport report;
        readerPass(*session, keyDown, quit, &report);
        if (report.save) {
            if (const Status saved = writeFile(report.save->name, report.save->bytes); !saved) {
                context.fail(report.save->name + ": cannot write: " + saved.error());
            }
        }
        if (report.picture) picture = std::move(report.picture);
    };
    pass();
    for (const int key : keys) {
        if (quit) break;
        keyDown[key] = 1;
        pass();
    }
    if (!quit) drawScreen(*session);
    const Navigation& navigation = session->navigation;
    // The reader shows a GIF that fails as far as it decoded; say which slot
    // that was and why. The screen is still the reader's.
    if (navigation.state == ReaderState::Picture && picture && !picture->ok) {
        context.err << "zptool: warning: slot " << slot_map::itemSlot(navigation.currentItem)
                    << ": " << picture->reason << " (the GIF picture of item "
                    << navigation.currentItem << ")\n";
    }

    const Status written =
        writeRgbPng(options.output, session->screen.framebuffer.get(), kScreenWidth, kScreenHeight);
    if (!written) {
        context.fail(options.output + ": cannot write: " + written.error());
        return;
    }
}

}  // namespace

void setUpRenderCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<RenderOptions>();
    command.arguments("ISSUE", options->issues,
                      std::string(kIssueArgumentHelp) +
                          "; with --shelf, the issue files and the folders whose zp*.exe files "
                          "make the shelf");
    command.flag("--shelf", options->shelf,
                 "Draw the shelf of zp_w32 --shelf: Left, Right, Up and Down choose, Enter "
                 "opens the issue at its title, Escape on its contents comes back");
    command.option(
        "--keys", options->keys,
        "Comma-separated keys pressed one per pass: " + renderKeyNames() + " (any letter case)");
    command.option("-o,--output", options->output, "The PNG to write", true);
    command.footer(
        "With --shelf no reading positions are read or kept.\n"
        "S on an article saves cikk_NNN.txt in the current folder, as the reader does; a save\n"
        "that fails is told and fails the job (exit 1), the screen still written. A file that\n"
        "is no issue the reader would open is refused, and nothing is written.");
    command.onRun([&context, options] { render(*options, context); });
}
