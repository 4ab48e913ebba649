#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Archives for the tests, all made here: zip, 7z and tar through libarchive's
// writer; LHA and RAR, which libarchive does not write, by hand, stored
// (uncompressed) with their header checksums.
namespace fixtures {

struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string linkTarget;  // non-empty: a symbolic link to it, no bytes
};

// ZipStored: a zip whose members are stored, not deflated.
enum class ArchiveKind { Zip, ZipStored, SevenZip, TarGz, TarBz2, TarXz, Lha, Rar };

// Writes the entries as an archive of that kind at `path`; returns the path.
// With `password`, a zip's members are encrypted (traditional zip crypto).
std::filesystem::path writeArchive(const std::filesystem::path& path, ArchiveKind kind,
                                   const std::vector<ArchiveEntry>& entries,
                                   const std::string& password = {});

// The bytes of a stored LHA archive (level 0 headers, "-lh0-").
std::vector<uint8_t> storedLha(const std::vector<ArchiveEntry>& entries);
// The bytes of a stored RAR 4 archive; `volume` marks it one part of several.
std::vector<uint8_t> storedRar(const std::vector<ArchiveEntry>& entries, bool volume = false);
// The bytes of a stored RAR 5 archive, which ends in its end-of-archive block.
std::vector<uint8_t> storedRar5(const std::vector<ArchiveEntry>& entries);

}  // namespace fixtures
