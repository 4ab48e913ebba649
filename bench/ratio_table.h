#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One line of the table: a figure of ours against a peer from the same run.
struct RatioRow {
    std::string figure;
    std::string ours;       // benchmark name, or a label for a measured value
    std::string peer;       // benchmark name, or a label for a measured value
    std::string peerLabel;  // what the peer is, for the reader of the table
    double target = 0;      // largest ratio that meets it; 0: no target
    bool strict = false;    // the ratio must stay below the target, not reach it
    std::string unit = "µs";
};

// Collects each benchmark's CPU time per iteration over its repetitions and
// prints the rows as a Markdown table of ratios of the best repetitions. On a
// shared machine other work only adds time, in bursts (the times of a figure
// fall into groups far apart): the best of interleaved repetitions is the
// figure least disturbed, and ratios of bests stay steady where medians do not.
class RatioTable : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // A value measured outside the benchmark library, in the row's unit.
    void setValue(const std::string& name, double value) { values_[name] = {value}; }
    // A figure that could not be measured, with the reason.
    void setFailure(const std::string& name, const std::string& reason) {
        failures_[name] = reason;
    }

    void print(std::ostream& out, const std::vector<RatioRow>& rows) const;

  private:
    std::optional<double> best(const std::string& name) const;
    std::string describe(const std::string& name, const std::string& unit) const;

    std::map<std::string, std::vector<double>> values_;  // seconds, or the row's unit
    std::map<std::string, std::string> failures_;
};
