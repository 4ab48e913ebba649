#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Archive;

// How much of an issue a caller needs the trailer to promise. Listing the
// slots needs only a directory inside the file; the reader wants a slot in it
// to show; check, info and the browser's page hold the trailer to every rule.
enum class IssueNeed {
    Directory,   // a directory inside the file, even an empty one
    Slots,       // a directory inside the file that holds at least one slot
    WellFormed,  // a directory of whole entries inside the file, and the data block too
};

// Whether a file is an issue, as far as its trailer tells, and why not. Every
// part of the system that turns a file away as no issue asks here.
class IssueVerdict {
  public:
    // What is wrong, the first of these that applies to the need asked.
    enum class Problem {
        None,
        TooShort,          // fewer bytes than the trailer takes
        DataOutside,       // the data block starts before the file or in the trailer
        DirectorySize,     // a directory size that is not 8 plus a multiple of 8
        DirectoryOutside,  // the directory starts before the file or in the trailer
        NoSlots,           // a directory of the end mark alone
    };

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
