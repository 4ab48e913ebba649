// zptool render: runs the reader's passes offline over a key list and writes
// the framebuffer the reader would show as a PNG.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/navigation.h"
#include "app/reader.h"
#include "app/reader_session.h"
#include "app/shelf_run.h"
#include "common/actions.h"
#include "common/ascii_case.h"
#include "common/host.h"
#include "common/slot_map.h"
#include "screens/gif_loader.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/png_io.h"
#include "tools/support/disk_host.h"
#include "tools/support/file_io.h"

namespace {

struct RenderOptions {
    std::vector<std::string> issues;
    std::string keys;
    std::string output = "screen.png";
    bool shelf = false;
};

// The reader's shelf run offline: the files as the desktop finds them (archives
// included), the keys one per frame, no window, no music and no kept positions
// (every issue opens at its title, as on a first run).
class RenderShelfHost final : public DiskHost {
  public:
    RenderShelfHost(IssueSource& source, std::ostream& err) : DiskHost(source, err) {}

    std::deque<int> keys;

    InputEvent pumpEvents(int32_t&) override {
        if (keys.empty()) return {};
        const InputEvent input = InputEvent::ofKey(keys.front(), true);
        keys.pop_front();
        return input;
    }
};

void renderShelf(const RenderOptions& options, const std::vector<int>& keys,
                 CommandContext& context) {
    RenderShelfHost host(context.issues, context.err);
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
    return asciiLowered(std::string_view(name).substr(name.size() - 4)) == ".png";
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
        context.warn("slot " + std::to_string(slot_map::itemSlot(navigation.currentItem)) + ": " +
                     picture->reason + " (the GIF picture of item " +
                     std::to_string(navigation.currentItem) + ")");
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
                      std::string(_(kIssueArgumentHelp)) +
                          "; with --shelf, the issue files and the folders whose zp*.exe files "
                          "make the shelf");
    command.flag("--shelf", options->shelf,
                 _("Draw the shelf of zp_w32 --shelf: Left, Right, Up and Down choose, Enter "
                   "opens the issue at its title, Escape on its contents comes back"));
    command.option(
        "--keys", options->keys,
        "Comma-separated keys pressed one per pass: " + renderKeyNames() + " (any letter case)");
    command.option("-o,--output", options->output, _("The PNG to write"), true);
    command.footer(
        _("With --shelf no reading positions are read or kept.\n"
          "S on an article saves cikk_NNN.txt in the current folder, as the reader does; a save\n"
          "that fails is told and fails the job (exit 1), the screen still written. A file that\n"
          "is no issue the reader would open is refused, and nothing is written."));
    command.onRun([&context, options] { render(*options, context); });
}
