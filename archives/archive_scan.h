#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RegularFile;

// The bounds every archive is read within. An archive is a file from anywhere:
// a member may claim any size and inflate to more, and a small file may list
// any number of members.
struct ArchiveLimits {
    int64_t maxMemberBytes = int64_t{256} << 20;
    int64_t maxInflatedBytes = int64_t{1} << 30;  // from one archive, all members together
    int64_t maxEntries = 100000;
    // Unpacked from one archive that cannot seek past a member's data (a
    // compressed tar, 7z, RAR), kept or passed over: a small file of such a
    // kind could otherwise make us unpack without end.
    int64_t maxUnpackedBytes = int64_t{1} << 30;
};

// One regular file in an archive, under a name that stays inside it.
struct ArchiveMember {
    std::string name;   // as tidyMemberName gives it
    int64_t size = -1;  // as the header declares it; -1 when it does not
    // The bytes, for a member that was asked for and read within the bounds.
    std::optional<std::vector<uint8_t>> bytes;
    // Why a member that was asked for was not read (one line); empty otherwise.
    std::string refusal;
};

// What one pass over an archive found. Members are read into memory only,
// and only those named like an issue or a module (isInflatedMemberName).
struct ArchiveScan {
    enum class Outcome {
        NotAnArchive,  // no format read here takes the file (or it cannot be opened)
        Refused,       // an archive, refused as a whole: `reason` says why
        Read,          // listed to its end
    };
    Outcome outcome = Outcome::NotAnArchive;
    std::string reason;
    // Regular files in the order the archive lists them; a name listed again
    // (an appended tar member) keeps its first place.
    std::vector<ArchiveMember> members;
    // One line per member passed over ("NAME: passed over: REASON"): an
    // unsafe name, a link or a device.
    std::vector<std::string> warnings;

    // The member of that name, ASCII case ignored when no name matches exactly.
    const ArchiveMember* find(std::string_view name) const;
};

// Reads the archive file at `path` (zip, LHA, 7z, RAR, tar and its
// compressed forms) in one pass, inflating the members that `wanted` names
// (and isInflatedMemberName allows). The pass always runs to the end, so that
// the bounds hold for the whole archive. Encrypted members and multi-volume
// archives are refused.
ArchiveScan scanArchive(const std::string& path,
                        const std::function<bool(std::string_view)>& wanted = {},
                        const ArchiveLimits& limits = {});
// The same for a file already open.
ArchiveScan scanArchive(const RegularFile& file,
                        const std::function<bool(std::string_view)>& wanted = {},
                        const ArchiveLimits& limits = {});
