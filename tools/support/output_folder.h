#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/support/result.h"

// A folder that a command writes whole (extract, export html, export text,
// new). The files go into a fresh, exclusively created folder beside the
// target, which takes the target's place only once the command has written
// everything: a job that fails leaves the target as it was, and a target
// replaced with --force keeps no stale file from before. An empty target
// stays itself, and the files move into it.
//
// A target that exists must be a folder, not a link to one, that this process
// may write to; one that holds anything is taken only with `force`. The old
// contents are moved aside before they are removed, and removing never
// follows a link, so nothing outside the target is touched.
class OutputFolder {
  public:
    // The reason reads after "TARGET: "; `command` names the command in it.
    static Result<OutputFolder> prepare(const std::filesystem::path& target, bool force,
                                        std::string_view command);

    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    // Removes the folder written so far, unless it took the target's place.
    ~OutputFolder();

    // Where the command writes its files.
    const std::filesystem::path& path() const { return staging_; }
    // A message that names files by where they are written, naming them by
    // where they will be: the target as the command line gave it.
    std::string shown(std::string message) const;

    // Puts the written folder in the target's place. On failure the target
    // is as it was, and the reason reads after "TARGET: ".
    Status commit();
    // After a commit: why the old contents could not all be removed, and where
    // they were left; empty when they were.
    const std::string& leftover() const { return leftover_; }

  private:
    OutputFolder() = default;
    Status fillEmptyTarget();

    std::filesystem::path target_;   // absolute, as renamed
    std::filesystem::path shownAs_;  // as the command line gave it
    std::filesystem::path staging_;
    bool replacing_ = false;     // the target holds files and is put aside on commit
    bool fillingEmpty_ = false;  // the target is an empty folder: the files move into it
    bool committed_ = false;
    std::string leftover_;
};
