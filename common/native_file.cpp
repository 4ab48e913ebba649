#include "common/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

// Takes the system's reason for the call that just failed; always false.
bool failed(int& error) {
    error = errno;
    return false;
}

// A write that wrote nothing without failing: no reason of the system's.
bool wroteNothing(int& error) {
    error = EIO;
    return false;
}

}  // namespace

#ifdef _WIN32
#include <io.h>

std::optional<int> createExclusiveFile(const std::filesystem::path& path, int& error,
                                       FileAccess /*access*/) {
    // The path is wide here: _wopen reaches every name the system can hold.
    const int descriptor =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        failed(error);
        return std::nullopt;
    }
    return descriptor;
}

bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        // _write takes an unsigned int count: large files go in pieces.
        const size_t piece = std::min<size_t>(bytes.size() - done, 1u << 30);
        const int n = _write(descriptor, bytes.data() + done, static_cast<unsigned>(piece));
        if (n < 0) return failed(error);
        if (n == 0) return wroteNothing(error);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool closeFile(int descriptor, int& error) { return _close(descriptor) == 0 || failed(error); }

#else
#include <unistd.h>

std::optional<int> createExclusiveFile(const std::filesystem::path& path, int& error,
                                       FileAccess access) {
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) {
        failed(error);
        return std::nullopt;
    }
    return descriptor;
}

bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(error);
        if (n == 0) return wroteNothing(error);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool closeFile(int descriptor, int& error) { return ::close(descriptor) == 0 || failed(error); }

#endif
