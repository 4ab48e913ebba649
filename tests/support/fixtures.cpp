/*
 * Small builders make the bytes of single slots, Issue puts them in slot order, and build passes
 * that list to writeIssue behind a fixed program stub. The result stays in memory until write
 * stores it. TempDir and InDirectory tie changes on disk and to the working directory to a scope.
 * The working directory belongs to the whole process, so nested InDirectory objects must end in
 * reverse order.
 */
#include "support/fixtures.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "magazine/issue_writer.h"

namespace fixtures {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes crlfLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\r\n";
    return text(all);
}

std::string contentsLine(const std::string& label, int item) {
    std::string line = label;
    // This also cuts a longer label, so the number starts at column 40 whatever the label's
    // length.
    line.resize(40, ' ');
    if (item != 0) line += std::to_string(item);
    return line;
}

Bytes picture(uint8_t fill) { return Bytes(640 * 480, fill); }

Bytes palette(uint8_t r254, uint8_t g254, uint8_t b254, uint8_t r255, uint8_t g255, uint8_t b255) {
    Bytes p(768);
    for (int i = 0; i < 256; ++i) {
        // Components stay within 0 to 63; entry 200, for instance, becomes (8, 50, 55).
        p[3 * i] = static_cast<uint8_t>(i & 63);
        p[3 * i + 1] = static_cast<uint8_t>((i >> 2) & 63);
        p[3 * i + 2] = static_cast<uint8_t>((255 - i) & 63);
    }
    // Entry 254 starts at byte 3 * 254 = 762, and these writes must follow the loop, which fills
    // the same bytes.
    p[762] = r254, p[763] = g254, p[764] = b254;
    p[765] = r255, p[766] = g255, p[767] = b255;
    return p;
}

Bytes font(bool solid) {
    Bytes f(4096);
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 16; ++r) f[16 * c + r] = solid ? 0xFF : static_cast<uint8_t>(c ^ r);
    }
    return f;
}

std::vector<Bytes> Issue::slots() const {
    std::vector<Bytes> all = {background, backgroundPalette, {}, fontBytes, contents, title};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

Bytes Issue::build() const { return fixtures::build(slots()); }

Bytes build(const std::vector<Bytes>& slots) {
    static const Bytes kProgram = text("MZ fixture program\x1A");
    return writeIssue(kProgram, slots);
}

std::filesystem::path write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                ("zp-test-" + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false when the directory already exists, so a name in use leads
        // to another draw and the directory is new.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away the owner's rights, which would keep remove_all from emptying the
    // directory. The error_code overloads keep a failure from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

InDirectory::InDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() { std::filesystem::current_path(previous_); }

std::string fileContents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace fixtures
