#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/checks/issue_check.h"
#include "tools/issue/issue_folder.h"
#include "tools/support/file_io.h"

// An issue folder read the way pack reads it, and checked the way check checks it.
struct FolderBuild {
    std::optional<IssueFolder> manifest;  // nothing when manifest.json cannot be used
    // False when a file could not be read or a text not stored: there is no image
    // then, and the report holds those problems only (codes "cannot-pack",
    // "cannot-store" and "both-edited").
    bool built = false;
    Bytes image;
};

// Reads manifest.json and every slot's file, builds the issue image, and adds
// to `report` every finding: roles and items that disagree with the slot
// positions, and everything
// checkIssue finds in the image, each with the file its slot comes from.
FolderBuild buildAndCheckFolder(const std::filesystem::path& folder, bool translit,
                                CheckReport& report);

// For a finding of code "cannot-pack": "PATH: line L: REASON (column C, slot S, ROLE)";
// "cannot-store" (an edited copy of an extracted text): "PATH:LINE:COLUMN: REASON";
// "both-edited": "slot S: REASON".
std::string packProblem(const Finding& finding, const FolderBuild& build);
