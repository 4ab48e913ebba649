#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/host.h"

// The desktop reader's state folder (the shelf's reading positions), a folder
// of the user's own: $XDG_STATE_HOME/zp-reader (an absolute XDG_STATE_HOME
// only), else ~/.local/state/zp-reader; on Windows where SDL_GetPrefPath says.
// Nothing when neither is known.
std::optional<std::filesystem::path> stateFolder();

// The state files in one folder, as the Host's state-file operations answer,
// for one run of the reader. Several readers may share the folder: an update
// holds NAME.lock beside the file (platform/file_lock.h) from its read to its
// write. Of the updates that do not get through, the first is told on stderr.
class StateFolder {
  public:
    // How long an update waits for another reader to let the lock go.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    explicit StateFolder(std::filesystem::path folder,
                         std::chrono::milliseconds lockWait = kLockWait);

    // The file `name`, as Host::readStateFile answers.
    Host::StateFile read(std::string_view name, int64_t maxBytes) const;
    // As Host::updateStateFile: the folder (the user's alone) made when
    // missing, the lock taken, the file read and merged, and written through
    // writeFileReplacing, readable by the user alone. A file system that keeps
    // no locks is written without one.
    Host::StateUpdate update(std::string_view name, int64_t maxBytes,
                             const Host::StateMerger& merge);
    // Renames the file to NAME.bad and writes one warning on stderr, naming the
    // file and `reason`, and where it went; whether it moved.
    bool setAside(std::string_view name, std::string_view reason) const;

  private:
    // The warning for an update that did not get through, the first time only.
    void warnOnce(const std::string& problem);

    std::filesystem::path folder_;
    std::chrono::milliseconds lockWait_;
    bool warned_ = false;
};
