#include "tools/support/output_folder.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "common/file_writer.h"

namespace fs = std::filesystem;

namespace {

// A new folder beside `target` that nobody else made: creating a directory
// fails for a name that is taken, which only means another try.
Result<fs::path> freshSibling(const fs::path& target) {
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = temporarySibling(target, randomLetters(6));
        if (fs::create_directory(name, ec)) return name;
        if (ec) return Error{ec.message()};
    }
    return Error{std::strerror(EEXIST)};
}

// A folder the user may not write to is one they did not mean to be replaced.
bool writable(const fs::path& folder) {
#ifdef _WIN32
    (void)folder;
    return true;
#else
    return ::access(folder.c_str(), W_OK) == 0;
#endif
}

}  // namespace

Result<OutputFolder> OutputFolder::prepare(const fs::path& target, bool force,
                                           std::string_view command) {
    OutputFolder folder;
    folder.shownAs_ = target.has_filename() ? target : target.parent_path();
    // Absolute, so that "." or "out/" has a name of its own to put aside.
    std::error_code ec;
    fs::path absolute = fs::absolute(target, ec).lexically_normal();
    if (ec) return Error{"cannot create the folder: " + ec.message()};
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    folder.target_ = absolute;

    const fs::file_status status = fs::symlink_status(absolute, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec) return Error{"cannot create the folder: " + ec.message()};
    } else if (ec) {
        return Error{ec.message()};
    } else if (fs::is_symlink(status)) {
        return Error{"a symbolic link; " + std::string(command) +
                     " writes a folder of its own: name the folder itself"};
    } else if (!fs::is_directory(status)) {
        return Error{"cannot create the folder: " + std::string(std::strerror(ENOTDIR))};
    } else {
        const bool empty = fs::is_empty(absolute, ec);
        if (ec) return Error{ec.message()};
        if (!empty && !force) {
            return Error{"not empty; " + std::string(command) +
                         " writes into an empty or new folder (--force replaces what it "
                         "holds)"};
        }
        if (!writable(absolute)) return Error{std::strerror(errno)};
        folder.replacing_ = !empty;
        folder.fillingEmpty_ = empty;
    }
    Result<fs::path> staging = freshSibling(absolute);
    if (!staging) return Error{"cannot create the folder: " + staging.error()};
    folder.staging_ = std::move(*staging);
    return folder;
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : target_(std::move(other.target_)),
      shownAs_(std::move(other.shownAs_)),
      staging_(std::exchange(other.staging_, {})),
      replacing_(other.replacing_),
      fillingEmpty_(other.fillingEmpty_),
      committed_(other.committed_),
      leftover_(std::move(other.leftover_)) {}

OutputFolder::~OutputFolder() {
    if (staging_.empty() || committed_) return;
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
}

std::string OutputFolder::shown(std::string message) const {
    const std::string from = staging_.string();
    const std::string to = shownAs_.string();
    for (size_t at = message.find(from); !from.empty() && at != std::string::npos;
         at = message.find(from, at + to.size())) {
        message.replace(at, from.size(), to);
    }
    return message;
}

Status OutputFolder::commit() {
    std::error_code ec;
    if (fillingEmpty_) return fillEmptyTarget();
    if (!replacing_) {
        fs::rename(staging_, target_, ec);
        if (ec) return Error{ec.message()};
        committed_ = true;
        return {};
    }
    // The old folder goes into a folder of our own first, so that what is
    // removed afterwards is only what was the target.
    Result<fs::path> aside = freshSibling(target_);
    if (!aside) return Error{"cannot put the old folder aside: " + aside.error()};
    const fs::path old = *aside / "old";
    fs::rename(target_, old, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(*aside, ignored);
        return Error{"cannot put the old folder aside: " + ec.message()};
    }
    fs::rename(staging_, target_, ec);
    if (ec) {
        std::error_code ignored;
        fs::rename(old, target_, ignored);
        fs::remove(*aside, ignored);
        return Error{ec.message()};
    }
    committed_ = true;
    // remove_all takes a link itself away, never what it points to.
    fs::remove_all(*aside, ec);
    if (ec) leftover_ = ec.message() + " (left in " + aside->string() + ")";
    return {};
}

Status OutputFolder::fillEmptyTarget() {
    // The folder itself stays, with its mode and anyone's working directory
    // in it ("-o ."): only the new files move in, each a rename.
    std::error_code ec;
    if (!fs::is_empty(target_, ec) || ec) {
        return Error{ec ? ec.message() : "no longer empty; nothing written"};
    }
    std::vector<fs::path> moved;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging_, ec)) {
        const fs::path to = target_ / entry.path().filename();
        fs::rename(entry.path(), to, ec);
        if (ec) break;
        moved.push_back(to);
    }
    if (ec) {
        std::error_code ignored;
        for (const fs::path& file : moved) fs::rename(file, staging_ / file.filename(), ignored);
        return Error{ec.message()};
    }
    committed_ = true;
    fs::remove(staging_, ec);
    return {};
}
