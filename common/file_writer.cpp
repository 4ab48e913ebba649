/*
 * Replaces a file by writing a temporary sibling and renaming it over the target. TemporaryFile
 * owns the descriptor and the name through create, write and rename, in that order, and its
 * destructor cleans up wherever the sequence stops.
 */
#include "common/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "common/native_file.h"

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed.
class TemporaryFile {
  public:
    TemporaryFile(const std::filesystem::path& target, FileAccess access) {
        for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
            name_ = temporarySibling(target, randomLetters(6));
            // Only a name already taken (EEXIST) is worth another try, up to 100 in all; a
            // different error would just repeat.
            fd_ = createExclusiveFile(name_, error_, access);
            if (!fd_ && error_ != EEXIST) break;
        }
        // Kept apart from fd_, which renameTo resets: after a failed rename the destructor must
        // still know there is a file to remove.
        exists_ = fd_.has_value();
    }
    ~TemporaryFile() {
        int ignored = 0;
        if (fd_) closeFile(*fd_, ignored);
        std::error_code alsoIgnored;
        if (exists_ && !renamed_) std::filesystem::remove(name_, alsoIgnored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_.has_value(); }

    bool write(std::span<const uint8_t> bytes) { return writeAllToFile(*fd_, bytes, error_); }

    bool renameTo(const std::filesystem::path& target) {
        // Closed before the rename because Windows may refuse to rename an open file, and because
        // a close can report a write error that must keep the target from being replaced.
        const bool closed = closeFile(*fd_, error_);
        fd_.reset();
        if (!closed) return false;
        // Replaces an existing target on Windows as on POSIX.
        std::error_code error;
        std::filesystem::rename(name_, target, error);
        // Turns a Windows error code into its errno equivalent where there is one, to match the
        // other steps.
        if (error) error_ = error.default_error_condition().value();
        renamed_ = !error;
        return renamed_;
    }

    // The system's error number of the step that failed.
    int error() const { return error_ != 0 ? error_ : EIO; }

  private:
    std::filesystem::path name_;
    std::optional<int> fd_;
    int error_ = 0;
    bool exists_ = false;
    bool renamed_ = false;
};

}  // namespace

std::filesystem::path temporarySibling(const std::filesystem::path& target, std::string_view tag) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // UTF-8 on Windows too, where the native name is UTF-16.
    std::u8string name = target.filename().u8string();
    // The 2 is for the two dots: a tag of 6 leaves 255 - 8 = 247 bytes for the name. The min keeps
    // an overlong tag from wrapping the unsigned subtraction; room is then 0.
    const size_t room = kMaxNameBytes - std::min(kMaxNameBytes, tag.size() + 2);
    if (name.size() > room) {
        size_t cut = room;
        // Never half a UTF-8 character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    std::u8string temporary = u8".";
    temporary += name;
    temporary += u8".";
    for (const char c : tag) temporary += static_cast<char8_t>(c);
    return folder / std::filesystem::path(temporary);
}

std::string randomLetters(int count) {
    // As mkstemp picks them (Windows has no mkstemp).
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    thread_local std::mt19937 random{std::random_device{}()};
    // Both bounds are included, and sizeof counts the closing zero: 53 - 2 = 51 is the index of
    // the last letter.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < count; ++i) letters += kLetters[pick(random)];
    return letters;
}

bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        int* reason, FileAccess access) {
    TemporaryFile file(path, access);
    // Each step runs only if the one before it succeeded, so error() tells of the first failure.
    if (file.created() && file.write(bytes) && file.renameTo(path)) return true;
    if (reason != nullptr) *reason = file.error();
    return false;
}
