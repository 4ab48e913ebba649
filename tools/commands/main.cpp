/*
 * Sets up the UTF-8 console, then passes the arguments after the program name to runZptool under
 * runWithLastResort.
 */
#include <iostream>

#include "common/console.h"
#include "common/last_resort.h"
#include "tools/commands/command.h"

int main(int argc, char** argv) {
    useUtf8Console();
    return runWithLastResort("zptool", [&] {
        return runZptool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                         stdoutIsTerminal());
    });
}
