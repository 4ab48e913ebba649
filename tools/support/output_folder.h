#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/support/result.h"

// A folder that a command writes whole (extract, export html, export site,
// export text, new). The files go into a fresh, exclusively created folder
// beside the target, which takes the target's place only once the command has
// written everything: a job that fails leaves the target as it was, and a
// target replaced with --force keeps no stale file from before. An empty
// target stays itself, and the files move into it.
//
// A target that exists must be a folder, not a link to one, that this process
// may write to; one that holds anything is taken only with `force`, and never
// when it is the root or the home folder, or is or holds one of the command's
// inputs. The old contents are moved aside before they are removed, and
// removing never follows a link, so nothing outside the target is touched.
//
// On Linux every step after the target's parent is opened goes through open
// folders rather than paths: a link swapped in for the target, or for the
// folder being written, while the command runs is never followed; the target
// is checked to be the folder it was before anything moves. A target that is a
// mount point, or on another file system than its parent, cannot take a
// folder's place by a rename: the new files are written in a hidden folder
// inside it and moved up once complete.
class OutputFolder {
  public:
    // The reason reads after "TARGET: "; `command` names the command in it,
    // `inputs` are the files and folders it reads (--force refuses a target
    // that is or holds one).
    static Result<OutputFolder> prepare(const std::filesystem::path& target, bool force,
                                        std::string_view command,
                                        const std::vector<std::string>& inputs = {});

    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    // Removes the folder written so far, unless it took the target's place.
    ~OutputFolder();

    // Where the command writes its files.
    const std::filesystem::path& path() const;
    // Where the target's present contents are read while the command runs
    // (--force, or an update of what a command wrote before), when it held
    // any: on Linux the folder that was checked, through its descriptor,
    // whatever has been put on its path since.
    std::optional<std::filesystem::path> previous() const;
    // A message that names files by where they are written, naming them by
    // where they will be: the target as the command line gave it.
    std::string shown(std::string message) const;

    // Puts the written folder in the target's place. On failure the target
    // is as it was, and the reason reads after "TARGET: ".
    Status commit();
    // After a commit: why the old contents could not all be removed, and where
    // they were left; empty when they were.
    const std::string& leftover() const;

    // For tests: a call at each step where another process could change the
    // target ("staged": the folder to write exists; "committing": the target
    // was checked and is about to be replaced or filled), and the answer to
    // "does the target share its parent's file system?" in place of asking;
    // `withoutExchange` replaces as on a file system that cannot swap two
    // names in one step.
    struct TestHooks {
        std::function<void(std::string_view step)> atStep;
        std::optional<bool> sameFileSystem;
        bool withoutExchange = false;
    };
    static TestHooks& testHooks();

  private:
    struct State;
    explicit OutputFolder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
