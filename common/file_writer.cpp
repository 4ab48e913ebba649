#include "common/file_writer.h"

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
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        // Six random letters, as mkstemp picks them (Windows has no mkstemp);
        // creation is exclusive, so a name that is taken only means another try.
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Seeded once a thread: opening the system's random source and seeding
        // the engine cost more than the rest of writing a small file.
        thread_local std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
        for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
            std::string suffix(1, '.');
            for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random)];
            std::filesystem::path name(".");
            name += target.filename();
            name += suffix;
            name_ = folder / name;
            fd_ = createExclusiveFile(name_, error_);
            if (!fd_ && error_ != EEXIST) break;
        }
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
        const bool closed = closeFile(*fd_, error_);
        fd_.reset();
        if (!closed) return false;
        // Replaces an existing target on Windows as on POSIX.
        std::error_code error;
        std::filesystem::rename(name_, target, error);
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

bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        int* reason) {
    TemporaryFile file(path);
    if (file.created() && file.write(bytes) && file.renameTo(path)) return true;
    if (reason != nullptr) *reason = file.error();
    return false;
}
