#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Builders for the issue files the tests run on. Every file is made here.
namespace fixtures {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s);
// Lines joined with CR LF, each line followed by CR LF.
Bytes crlfLines(const std::vector<std::string>& lines);
// A contents line: `label` padded to column 40, then the item number (0: none).
std::string contentsLine(const std::string& label, int item);

Bytes picture(uint8_t fill);
// A 6-bit palette with entry i = (i & 63, (i >> 2) & 63, (255 - i) & 63), entries
// 254 and 255 set to the given colours.
Bytes palette(uint8_t r254 = 63, uint8_t g254 = 63, uint8_t b254 = 0, uint8_t r255 = 63,
              uint8_t g255 = 63, uint8_t b255 = 63);
// A font whose glyph c has row r = c ^ r (so every glyph differs), unless `solid`:
// then every glyph is fully inked.
Bytes font(bool solid = false);

// An issue in the layout the reader expects: 0 background, 1 its palette,
// 2 empty, 3 font, 4 contents, 5 title, then `extra` as slots 6, 7, ...
struct Issue {
    Bytes background = picture(1);
    Bytes backgroundPalette = palette();
    Bytes fontBytes = font();
    Bytes contents;
    Bytes title = text("Zephyrine 7.\r\n");
    std::vector<Bytes> extra;  // slots 6, 7, ...

    std::vector<Bytes> slots() const;  // slot 2 is an empty placeholder
    Bytes build() const;
};

Bytes build(const std::vector<Bytes>& slots);

// Writes bytes into a file; returns its path.
std::filesystem::path write(const std::filesystem::path& path, const Bytes& bytes);

// A fresh empty directory under the system temp directory, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Makes `dir` the current folder for its lifetime, then goes back: saves and
// screenshots land in the current folder.
class InDirectory {
  public:
    explicit InDirectory(const std::filesystem::path& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

// A file's whole contents as bytes in a string; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& path);
// The same as bytes.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path);

// Two text colours for the drawing tests, apart from black and from each other.
inline constexpr uint32_t kTextInk = 0x00A0B0C0;
inline constexpr uint32_t kHighlightInk = 0x00FF2010;
// What the frame conversion tests fill their output with: bytes it must leave alone.
inline constexpr uint8_t kUntouched = 0xAA;

// Writes `text` as the file's bytes, replacing what was there.
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace fixtures
