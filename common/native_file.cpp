#include "common/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>

int createExclusiveFile(const std::filesystem::path& path) {
    // The path is wide here: _wopen reaches every name the system can hold.
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // _write takes an unsigned int count: large files go in pieces.
        const size_t piece = std::min<size_t>(bytes.size() - done, 1u << 30);
        const int n = _write(descriptor, bytes.data() + done, static_cast<unsigned>(piece));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool closeFile(int descriptor) { return _close(descriptor) == 0; }

#else
#include <unistd.h>

int createExclusiveFile(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool closeFile(int descriptor) { return ::close(descriptor) == 0; }

#endif
