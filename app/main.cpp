// The reader: finds the issue in the current directory, shows it in a window and
// plays its module until Escape on the contents or a closed window ends the run.
#include <vector>

#include "app/keywords.h"
#include "app/reader.h"
#include "common/console.h"
#include "platform/sdl_host.h"

int main(int argc, char** argv) {
    attachParentConsole();
    const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    SdlHost host;
    return Reader(host).run(argumentText(arguments));
}
