#include "tools/file_io.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/file_writer.h"

Result<Bytes> readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Error{"missing file"};
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (in.bad()) return Error{"cannot read"};
    return bytes;
}

Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    if (!writeFileReplacing(path, bytes)) return Error{"cannot write"};
    return {};
}
