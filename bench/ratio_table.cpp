/*
 * Gathers the CPU times the benchmark library hands over and later sets one name's lowest time
 * against another's in a Markdown table. Times and failure reasons sit in two maps under the same
 * names, and a row finds its figures only if it spells a name exactly. Runs must therefore be
 * reported before the table is printed.
 */
#include "bench/ratio_table.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

bool RatioTable::ReportContext(const Context&) { return true; }

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregates such as a mean or median are skipped, so best() picks among real repetitions.
        if (run.run_type != Run::RT_Iteration) continue;
        // The key carries no repetition suffix, so the repetitions of BM_ConvertFrame with
        // argument 16 gather under "BM_ConvertFrame/16".
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        if (run.error_occurred) {
            failures_[name] = run.error_message;
            continue;
        }
        // The time arrives per iteration in the run's own unit; the division turns it into
        // seconds, so 250 ns becomes 2.5e-7.
        values_[name].push_back(run.GetAdjustedCPUTime() /
                                benchmark::GetTimeUnitMultiplier(run.time_unit));
        std::cerr << '.' << std::flush;  // progress: the whole run takes minutes
    }
}

std::optional<double> RatioTable::best(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end() || found->second.empty()) return std::nullopt;
    return *std::min_element(found->second.begin(), found->second.end());
}

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Seconds are shown in the row's unit of time; other units stand as measured.
double shown(double value, const std::string& unit) {
    if (unit == "µs") return value * 1e6;
    if (unit == "ms") return value * 1e3;
    return value;
}

}  // namespace

std::string RatioTable::describe(const std::string& name, const std::string& unit) const {
    if (const auto value = best(name)) {
        const double v = shown(*value, unit);
        // Keeps about three significant digits: 4.256 gives 4.26, 42.56 gives 42.6 and 425.6 gives
        // 426.
        return format(v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v) + " " + unit;
    }
    if (const auto failure = failures_.find(name); failure != failures_.end()) {
        return "failed: " + failure->second;
    }
    return "not run";
}

void RatioTable::print(std::ostream& out, const std::vector<RatioRow>& rows) const {
    std::cerr << '\n';
    out << "| Figure | Ours | Peer | Ratio | Target | Met |\n";
    out << "|---|---:|---|---:|---:|:---:|\n";
    for (const RatioRow& row : rows) {
        const auto ours = best(row.ours);
        const auto peer = best(row.peer);
        std::string ratio = "—", met = "—";
        if (ours && peer && *peer > 0) {
            const double r = *ours / *peer;
            ratio = format("%.2f", r);
            if (row.target > 0) {
                // The unrounded ratio decides, so 1.004 against a target of 1 prints as 1.00 and
                // still misses.
                const bool ok = row.strict ? r < row.target : r <= row.target;
                met = ok ? "yes" : "**no**";
            }
        } else if (row.target > 0 && (failures_.count(row.ours) || failures_.count(row.peer))) {
            // A failed benchmark misses its target, while one that was simply not run keeps the
            // dash.
            met = "**no**";
        }
        const std::string target =
            row.target > 0 ? (row.strict ? "< " : "≤ ") + format("%.2g", row.target) : "—";
        out << "| " << row.figure << " | " << describe(row.ours, row.unit) << " | " << row.peerLabel
            << ": " << describe(row.peer, row.unit) << " | " << ratio << " | " << target << " | "
            << met << " |\n";
    }
}
