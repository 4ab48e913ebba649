#include "bench/child_peak.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int64_t childPeakBytes(const std::vector<std::string>& command) {
    if (command.empty() || access(kGnuTime, X_OK) != 0) return -1;
    char report[] = "/tmp/zp-bench-peak-XXXXXX";
    const int reportFile = mkstemp(report);
    if (reportFile < 0) return -1;
    close(reportFile);

    std::vector<std::string> all = {kGnuTime, "-f", "%M", "-o", report};
    all.insert(all.end(), command.begin(), command.end());
    std::vector<char*> arguments;
    for (std::string& argument : all) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        unlink(report);
        return -1;
    }
    if (child == 0) {
        // The program's own output would break into the table.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    const bool exited =
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;

    long long kilobytes = -1;
    if (std::FILE* in = std::fopen(report, "r")) {
        if (std::fscanf(in, "%lld", &kilobytes) != 1) kilobytes = -1;
        std::fclose(in);
    }
    unlink(report);
    if (!exited || kilobytes < 0) return -1;
    return int64_t{kilobytes} * 1024;
}
