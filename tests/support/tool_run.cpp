/*
 * Runs the command in-process with string streams that capture both of its outputs.
 */
#include "support/tool_run.h"

#include <sstream>

#include "tools/commands/command.h"

ToolRun zptool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = runZptool(args, out, err);
    return {code, out.str(), err.str()};
}
