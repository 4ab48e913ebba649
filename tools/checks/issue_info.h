#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "magazine/code_page_guess.h"
#include "tools/issue/issue_file.h"

// One directory entry as the issue stores it, with what the reader uses it for.
struct SlotInfo {
    int32_t slot = 0;
    int32_t offset = 0;  // counted from the start of the data block
    int32_t length = 0;
    bool outsideImage = false;         // fails the bounds check: the reader sees no data
    std::vector<std::string> roles;    // empty when nothing in the issue names the slot
    std::vector<std::string> roleIds;  // the same roles as a manifest names them ("title-picture")
};

struct ContentsLineInfo {
    int32_t line = 0;
    int32_t item = 0;  // 0 when the line names no item
    std::string text;  // the 40 columns the contents screen shows, UTF-8, trailing spaces cut
};

// What a person inspecting an issue wants to know, read the way the reader reads it.
// Texts are converted to UTF-8 through the code page the issue shows
// (CodePageGuess); control bytes are kept.
struct IssueInfo {
    std::string file;
    std::string notAnIssue;  // why the file is no issue at all; empty for an issue
    int64_t fileSize = 0;
    int32_t appendedSize = 0;
    int64_t dataStart = 0;
    int32_t directorySize = 0;
    int64_t directoryStart = 0;
    int64_t slotCount = 0;        // slots the reader finds in the directory
    std::vector<SlotInfo> slots;  // those whose entries lie inside the file, up to the limit
    int64_t slotsNotListed = 0;   // inside the file, but past the limit

    std::string title;
    int32_t issueNumber = 0;
    int32_t linesPerColumn = 0;
    int32_t textTop = 0;
    int32_t titlePictureSlot = 0;  // 0: the background picture serves
    CodePageGuess codePage;

    std::vector<ContentsLineInfo> contents;  // up to the limit
    int64_t contentsLineCount = 0;           // all of them
    std::vector<std::string> warnings;       // up to the limit
    int64_t warningCount = 0;                // all of them

    // Whether a list above stops at the limit.
    bool truncated() const {
        return slotsNotListed > 0 || contentsLineCount > static_cast<int64_t>(contents.size()) ||
               warningCount > static_cast<int64_t>(warnings.size());
    }

    // Whether the slots lie in order without gaps or overlaps, so that extract
    // and pack give back the same bytes; otherwise what is off and what pack makes.
    bool slotsInOrder = false;
    std::vector<std::string> layoutProblems;
    std::string packResult;
};

// How many slots, contents lines and warnings info lists unless told to list all.
inline constexpr int64_t kInfoListLimit = 1000;

// Loads the opened issue as the reader does and reads what it holds. Slots,
// contents lines and warnings past `limit` are only counted, so that the time
// and memory an issue takes depend on its size but not on how many entries
// its directory or contents claim.
IssueInfo inspectIssue(OpenIssue issue, int64_t limit = kInfoListLimit);
