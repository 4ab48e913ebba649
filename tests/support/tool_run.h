#pragma once

#include <string>
#include <vector>

// One in-process run of zptool with what it printed.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

ToolRun zptool(const std::vector<std::string>& args);
