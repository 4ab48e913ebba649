#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/issue_policy.h"

class Archive;

// Whether a file is an issue, as far as its trailer tells, and why not. Every
// part of the system that turns a file away as no issue asks here.
class IssueVerdict {
  public:
    // What is wrong, the first problem that applies to the need asked
    // (common/issue_policy.h, which also says what each use asks).
    using Problem = TrailerProblem;

    static IssueVerdict of(const Archive& archive, IssueNeed need);

    bool isIssue() const { return problem_ == Problem::None; }
    Problem problem() const { return problem_; }
    // Words that follow "not an issue file: "; nothing for an issue.
    std::optional<std::string> reason() const;

  private:
    Problem problem_ = Problem::None;
    int64_t fileSize_ = 0;
    int32_t appendedSize_ = 0;
    int32_t directorySize_ = 0;
};
