/*
 * Finds the user's state folder and keeps files in it that several running readers may change. An
 * update goes in a fixed order: folder, lock, read, merge, replace. Reading under the lock lets
 * the caller's merger start from what the last holder wrote, so neither reader's change is lost.
 * An update that does not get through returns NotWritten, and these failures share one flag that
 * lets a single warning out.
 */
#include "platform/state_folder.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "common/file_writer.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "common/printable_name.h"
#include "common/regular_file.h"
#include "platform/desktop_diagnostics.h"
#include "platform/file_lock.h"

namespace {

constexpr char kFolderName[] = "zp-reader";

}  // namespace

std::optional<std::filesystem::path> stateFolder() {
#ifdef _WIN32
    // SDL allocates the string, so it goes back through SDL_free on both return paths.
    const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("", kFolderName),
                                                          &SDL_free);
    if (!pref) return std::nullopt;
    // SDL hands back UTF-8.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(pref.get())));
#else
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty or relative value counts as unset and falls through to HOME; "state" alone would
    // depend on the working directory.
    if (state && *state && std::filesystem::path(state).is_absolute()) {
        return std::filesystem::path(state) / kFolderName;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    return std::filesystem::path(home) / ".local" / "state" / kFolderName;
#endif
}

StateFolder::StateFolder(std::filesystem::path folder, std::chrono::milliseconds lockWait)
    : folder_(std::move(folder)), lockWait_(lockWait) {}

Host::StateFile StateFolder::read(std::string_view name, int64_t maxBytes) const {
    Host::StateFile state;
    const RegularFile file((folder_ / name).string());
    if (!file) {
        // A missing file keeps the default outcome and no reason, so a merger can tell a first run
        // from a file that is there but cannot be read.
        if (file.error() == ENOENT) return state;
        state.outcome = Host::StateFile::Outcome::Unreadable;
        state.reason = std::strerror(file.error());
        return state;
    }
    // Set before the checks, so each early return below reports Unreadable; Read replaces it once
    // all the bytes are in.
    state.outcome = Host::StateFile::Outcome::Unreadable;
    // Checked before the resize, so an oversized file costs no memory. A file of exactly maxBytes
    // passes.
    if (file.size() > maxBytes) {
        state.reason = "larger than " + std::to_string(maxBytes) + " bytes";
        return state;
    }
    state.bytes.resize(static_cast<size_t>(file.size()));
    if (!file.readAt(0, state.bytes.data(), file.size())) {
        // Drops whatever a failed read left in the buffer.
        state.bytes.clear();
        state.reason = "could not be read";
        return state;
    }
    state.outcome = Host::StateFile::Outcome::Read;
    return state;
}

Host::StateUpdate StateFolder::update(std::string_view name, int64_t maxBytes,
                                      const Host::StateMerger& merge) {
    const std::filesystem::path file = folder_ / name;
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
        std::filesystem::create_directories(folder_, error);
        if (error) {
            warnOnce(folder_.string() + ": " + error.message());
            return Host::StateUpdate::NotWritten;
        }
        // Only a folder made here gets its mode set; one that already exists keeps its own. The
        // result is not checked, so a failure here does not stop the update.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    std::filesystem::path lockPath = file;
    // += extends the file name, where /= would add a path component: "a.dat" gives "a.dat.lock".
    lockPath += ".lock";
    const FileLock lock(lockPath, lockWait_);
    if (lock.outcome() == FileLock::Outcome::Busy) {
        warnOnce(file.string() + ": another reader kept " + lockPath.filename().string() +
                 " locked");
        return Host::StateUpdate::NotWritten;
    }
    if (lock.outcome() == FileLock::Outcome::Failed) {
        warnOnce(lockPath.string() + ": " + std::strerror(lock.error()));
        return Host::StateUpdate::NotWritten;
    }
    // The merger is called for a missing or unreadable file too, and decides by the outcome.
    // Returning no bytes refuses the write and leaves the file untouched.
    const Host::StateMerge merged = merge(read(name, maxBytes));
    if (!merged.bytes) {
        warnOnce(file.string() + ": " + merged.refusal + "; left as it is");
        return Host::StateUpdate::NotWritten;
    }
    int reason = 0;
    if (!writeFileReplacing(file, *merged.bytes, &reason, FileAccess::OwnerOnly)) {
        warnOnce(file.string() + ": not written: " + std::strerror(reason));
        return Host::StateUpdate::NotWritten;
    }
    return Host::StateUpdate::Written;
}

void StateFolder::warnOnce(const std::string& problem) {
    // The flag lasts as long as the object and is not reset by a later success.
    if (warned_) return;
    warned_ = true;
    desktopDiagnostics().warning(
        formatMessage(_("{0}; positions are tried again at the next change (said once)"), problem));
}

bool StateFolder::setAside(std::string_view name, std::string_view reason) const {
    const std::filesystem::path file = folder_ / name;
    std::filesystem::path aside = file;
    aside += ".bad";
    std::error_code error;
    // The rename replaces a .bad file from an earlier time, so just the latest one is kept.
    std::filesystem::rename(file, aside, error);
    // The folder comes from the environment.
    const std::string where = printableName(file.string());
    if (error) {
        desktopDiagnostics().warning(formatMessage(
            _("{0}: {1}; left as it is, and no positions are kept in this run"), where, reason));
        return false;
    }
    desktopDiagnostics().warning(formatMessage(_("{0}: {1}; kept as {2}, positions start afresh"),
                                               where, reason, aside.filename().string()));
    return true;
}
