#include "bench/grep_bench.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_issue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 100;
// Two words of the bench articles' prose that meet now and then.
constexpr const char* kPattern = "tracker scroller";
constexpr const char* kGnuGrep = "/usr/bin/grep";

// The child's CPU time in seconds, its output in `output`; nothing when it
// could not run or ended with an exit code above 1 (1 is grep's "no match").
// Not /dev/null: GNU grep stops at the first match when its output goes there.
std::optional<double> childCpuSeconds(std::vector<std::string> command, const fs::path& output) {
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
        return std::nullopt;
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The copies as hard links (a copy where links fail), and each copy's text
// export in a folder of its own, linked from one export.
bool prepare(const fs::path& folder, std::vector<std::string>& issues) {
    const BenchIssue& issue = benchIssue();
    std::error_code ec;
    fs::create_directories(folder / "text", ec);
    const fs::path exported = folder / "export";
    if (auto took = childCpuSeconds(
            {ZP_TOOL_PATH, "export", "text", issue.file.string(), "-o", exported.string()},
            folder / "export.log");
        !took) {
        return false;
    }
    for (int n = 0; n < kCopies; ++n) {
        const fs::path copy = folder / ("zp" + std::to_string(1000 + n) + ".exe");
        fs::create_hard_link(issue.file, copy, ec);
        if (ec && !fs::copy_file(issue.file, copy, ec)) return false;
        issues.push_back(copy.string());
        const fs::path text = folder / "text" / std::to_string(1000 + n);
        fs::create_directories(text, ec);
        for (const auto& entry : fs::directory_iterator(exported)) {
            const fs::path target = text / entry.path().filename();
            fs::create_hard_link(entry.path(), target, ec);
            if (ec && !fs::copy_file(entry.path(), target, ec)) return false;
        }
    }
    return true;
}

}  // namespace

void measureGrep(RatioTable& table, int repetitions) {
    const fs::path folder = benchIssue().file.parent_path() / "grep";
    std::vector<std::string> issues;
    if (access(kGnuGrep, X_OK) != 0 || !prepare(folder, issues)) {
        table.setFailure("grep ours", "needs zptool, GNU grep and room for the copies");
        table.setFailure("grep peer", "needs zptool, GNU grep and room for the copies");
        return;
    }
    std::vector<std::string> ours = {ZP_TOOL_PATH, "grep", kPattern};
    ours.insert(ours.end(), issues.begin(), issues.end());
    const std::vector<std::string> peer = {kGnuGrep, "-E",     "-n",
                                           "-r",     kPattern, (folder / "text").string()};
    double bestOurs = std::numeric_limits<double>::infinity();
    double bestPeer = bestOurs;
    for (int r = 0; r < std::max(repetitions, 1); ++r) {
        // Alternating, so that a burst of other work hits both alike.
        const auto a = childCpuSeconds(ours, folder / "ours.txt");
        const auto b = childCpuSeconds(peer, folder / "peer.txt");
        if (!a || !b) {
            table.setFailure("grep ours", "zptool grep or GNU grep failed");
            table.setFailure("grep peer", "zptool grep or GNU grep failed");
            return;
        }
        bestOurs = std::min(bestOurs, *a);
        bestPeer = std::min(bestPeer, *b);
    }
    table.setValue("grep ours", bestOurs);
    table.setValue("grep peer", bestPeer);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
