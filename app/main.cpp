// The reader: finds the issue (in the current directory, or where PATH says),
// shows it in a window and plays its module until Escape on the contents or a
// closed window ends the run. --help and --version answer without a window.
#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/reader.h"
#include "common/console.h"
#include "common/last_resort.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "platform/desktop_diagnostics.h"
#include "platform/sdl_host.h"

namespace {

int runReader(int argc, char** argv) {
    const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("zp_w32 %s\n", ZP_VERSION);
            return 0;
        case CommandLine::Action::UsageError:
            desktopDiagnostics().error(formatMessage(_("{0} (see 'zp_w32 --help')"), line.error));
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    SdlHost host(DisplayOptions{line.scale, line.fullscreen});
    if (line.shelf) return Reader(host).runShelf(line.paths);
    return Reader(host).run(line.text, line.path);
}

}  // namespace

int main(int argc, char** argv) {
    attachParentConsole();
    return runWithLastResort("zp_w32", [&] { return runReader(argc, argv); });
}
