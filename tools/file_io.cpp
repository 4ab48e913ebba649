#include "tools/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

Result<Bytes> readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Error{"missing file"};
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (in.bad()) return Error{"cannot read"};
    return bytes;
}

Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Hidden, and unique to this write: "." NAME ".XXXXXX" beside the target.
    std::string hidden(".");
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    const int fd = mkstemp(temporary.data());  // O_CREAT | O_EXCL
    if (fd < 0) return Error{"cannot write"};
    // mkstemp makes the file private; the target gets what a plain create gives.
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) written = false;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Error{"cannot write"};
    }
    return {};
}
