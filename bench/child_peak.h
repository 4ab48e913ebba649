#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs a program to its end under GNU time and gives its peak resident set in
// bytes; -1 when it could not be run or did not exit with status 0.
//
// The program is started by /usr/bin/time rather than by this process: a child
// forked from here would inherit this process's resident high-water mark across
// exec, and the benchmark holds the whole issue and more in memory.
int64_t childPeakBytes(const std::vector<std::string>& command);

struct ChildUsage {
    int64_t peakBytes = -1;
    double cpuSeconds = -1;  // user and system
};
// The same run, with the program's CPU time too; both -1 when it failed.
ChildUsage childUsage(const std::vector<std::string>& command);

// Where GNU time is expected (Debian package `time`).
inline constexpr const char* kGnuTime = "/usr/bin/time";
