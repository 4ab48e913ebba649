/*
 * Builds two issues of equal article size, one with lone LF line ends and one with CR LF, runs
 * four zptool commands on both as child processes, and keeps the lowest CPU time and lowest peak
 * memory of each pairing. Its work folder sits beside the shared bench issue's file, so asking for
 * that path builds the issue first if nothing else has. The commands are templates whose
 * placeholders are filled in for each side just before a run. Results reach the table under names
 * joined from command, side and measure, which the rows in bench/main.cpp must spell the same way.
 */
#include "bench/bare_lf_bench.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_issue.h"
#include "bench/child_peak.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLoneLfs = 1'000'000;

struct Command {
    const char* name;
    std::vector<std::string> arguments;  // ISSUE stands for the issue, OUT for a folder
};

// An issue whose item 6 is `article` and then the line "z", which grep finds.
fs::path writeIssue(const fs::path& folder, const std::string& name, const std::string& article) {
    fixtures::Issue issue;
    issue.contents = fixtures::crlfLines({fixtures::contentsLine("The article", 6)});
    issue.extra.push_back(fixtures::text(article + "z\r\n"));
    return fixtures::write(folder / name, issue.build());
}

}  // namespace

void measureBareLf(RatioTable& table, int repetitions) {
    const fs::path folder = benchIssue().file.parent_path() / "bare_lf";
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string lf;
    for (int n = 0; n < kLoneLfs; ++n) lf += "a\n";
    lf += "\r\n";
    // The LF text is 1,000,000 × 2 + 2 = 2,000,002 bytes. This loop stops after 666,667 lines, at
    // 2,000,001 bytes, so one "a" of padding follows, and it shares its line with the "z" that
    // writeIssue appends.
    std::string crlf;
    while (crlf.size() + 3 <= lf.size()) crlf += "a\r\n";
    crlf.append(lf.size() - crlf.size(), 'a');  // the same size
    const fs::path lfIssue = writeIssue(folder, "zp01.exe", lf);
    const fs::path crlfIssue = writeIssue(folder, "zp02.exe", crlf);

    const std::vector<Command> commands = {
        // Each repetition replaces the folder of the one before.
        {"export html", {"export", "html", "ISSUE", "-o", "OUT", "--force"}},
        {"export text", {"export", "text", "ISSUE", "-o", "OUT", "--force"}},
        {"cat", {"cat", "ISSUE", "6"}},
        {"grep", {"grep", "z", "ISSUE"}},
    };
    for (const Command& command : commands) {
        struct Side {
            const char* key;
            fs::path issue;
            double time = std::numeric_limits<double>::infinity();
            double peak = std::numeric_limits<double>::infinity();
            bool failed = false;
        };
        // The key does double duty: it ends the figure's name in the table and names the output
        // folder, so the two sides never export over each other.
        Side sides[] = {{"lf", lfIssue}, {"crlf", crlfIssue}};
        // At least one run takes place even for zero or negative repetitions, so the infinities
        // that start the minimums are replaced before they are reported.
        for (int r = 0; r < std::max(repetitions, 1); ++r) {
            // Alternating, so that a burst of other work hits both alike.
            for (Side& side : sides) {
                std::vector<std::string> run = {ZP_TOOL_PATH};
                for (const std::string& a : command.arguments) {
                    run.push_back(a == "ISSUE" ? side.issue.string()
                                  : a == "OUT" ? (folder / side.key).string()
                                               : a);
                }
                const ChildUsage usage = childUsage(run);
                // One failed run spoils the side for good. Without the flag, the -1 of a failed
                // run would win both minimums below.
                side.failed = side.failed || usage.peakBytes < 0;
                side.time = std::min(side.time, usage.cpuSeconds);
                side.peak = std::min(side.peak, static_cast<double>(usage.peakBytes) / 1e6);
            }
        }
        for (const Side& side : sides) {
            const std::string name = std::string(command.name) + " " + side.key;
            if (side.failed) {
                table.setFailure(name + " time", "needs /usr/bin/time and zptool");
                table.setFailure(name + " peak", "needs /usr/bin/time and zptool");
            } else {
                table.setValue(name + " time", side.time);
                table.setValue(name + " peak", side.peak);
            }
        }
    }
    fs::remove_all(folder, ec);
}
