/*
 * Forks a child that becomes GNU time, which in turn runs the requested command and writes its
 * peak memory to a temporary report file. The parent waits with wait4, takes CPU time from the
 * returned usage and the peak from the report, then deletes the report. Every failure yields the
 * default ChildUsage, whose fields are both -1.
 */
#include "bench/child_peak.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int64_t childPeakBytes(const std::vector<std::string>& command) {
    return childUsage(command).peakBytes;
}

ChildUsage childUsage(const std::vector<std::string>& command) {
    if (command.empty() || access(kGnuTime, X_OK) != 0) return {};
    char report[] = "/tmp/zp-bench-peak-XXXXXX";
    const int reportFile = mkstemp(report);
    if (reportFile < 0) return {};
    // Only the name is needed, since GNU time opens the report itself.
    close(reportFile);

    std::vector<std::string> all = {kGnuTime, "-f", "%M", "-o", report};
    all.insert(all.end(), command.begin(), command.end());
    std::vector<char*> arguments;
    // These pointers refer into the strings of `all`, which must therefore stay unchanged until
    // execv.
    for (std::string& argument : all) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        unlink(report);
        return {};
    }
    if (child == 0) {
        // The program's own output would break into the table.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(arguments[0], arguments.data());
        // Reached only when execv fails. Plain exit would flush stdio buffers copied from the
        // parent and run its static destructors in the child.
        _exit(127);
    }
    int status = 0;
    // GNU time waits for the program, so its usage holds the program's.
    rusage usage{};
    const bool exited =
        wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;

    long long kilobytes = -1;
    if (std::FILE* in = std::fopen(report, "r")) {
        if (std::fscanf(in, "%lld", &kilobytes) != 1) kilobytes = -1;
        std::fclose(in);
    }
    unlink(report);
    if (!exited || kilobytes < 0) return {};
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    // GNU time reports %M in units of 1024 bytes, so 2,048 becomes 2,097,152.
    return {int64_t{kilobytes} * 1024, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}
