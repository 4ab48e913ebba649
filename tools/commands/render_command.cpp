// zptool render: runs the reader's passes offline over a key list and writes
// the framebuffer the reader would show as a PNG.
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "common/actions.h"
#include "common/slot_map.h"
#include "screens/gif_loader.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/png_io.h"
#include "tools/support/file_io.h"

namespace {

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
        const std::optional<int> code = renderKeyCode(name);
        if (!code) {
            context.fail("unknown key '" + name + "' (keys: " + renderKeyNames() + ")", 2);
            return;
        }
        keys.push_back(*code);
    }
    std::optional<OpenIssue> opened = openIssueOrFail(options.issue, context);
    if (!opened || !isIssueOrFail(*opened->archive, options.issue, context)) return;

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
    command.argument("ISSUE", options->issue, kIssueArgumentHelp);
    command.option(
        "--keys", options->keys,
        "Comma-separated keys pressed one per pass: " + renderKeyNames() + " (any letter case)");
    command.option("-o,--output", options->output, "The PNG to write", true);
    command.footer(
        "S on an article saves cikk_NNN.txt in the current folder, as the reader does; a save\n"
        "that fails is told and fails the job (exit 1), the screen still written. A file that\n"
        "is no issue the reader would open is refused, and nothing is written.");
    command.onRun([&context, options] { render(*options, context); });
}
