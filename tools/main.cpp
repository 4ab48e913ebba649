/*
 * Passes the arguments after the program's name to runZptool and returns its result as the exit
 * status.
 */
#include <iostream>

#include "tools/command.h"

int main(int argc, char** argv) {
    return runZptool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
