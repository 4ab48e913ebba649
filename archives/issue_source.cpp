/*
 * Answers what a path names, what lies under it and what bytes it holds, from disk or from an
 * archive the path runs through. The archive lookups meet in indexOf, which scans a file, merges
 * names that differ only in case and keeps the result in indexes_ until the file's identity
 * changes. read takes bytes out of that index, and scanFor fetches again those already taken or
 * dropped. A pointer from indexOf leads into indexes_, so it should not be relied on past a later
 * indexOf call, which may replace the entry or release its bytes.
 */
#include "archives/issue_source.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archives/archive_path.h"
#include "archives/member_name.h"
#include "common/issue_policy.h"
#include "common/wildcard.h"

namespace {

// Whether `folder` (a tidied member name) is a folder holding `member`; as
// with members, ASCII case is ignored.
bool holdsMember(std::string_view folder, std::string_view member) {
    // The size test comes first and keeps member[folder.size()] in range. "zp05" holds
    // "zp05/zp05.exe" because member[4] is '/', while "zp0" does not, since member[3] is '5'. A
    // name does not hold itself.
    return member.size() > folder.size() &&
           sameMemberName(member.substr(0, folder.size()), folder) && member[folder.size()] == '/';
}

// The key for sets and maps of member names. It folds to capitals where sameMemberName folds to
// small letters, but both change ASCII letters alone, so they agree on which names are equal.
std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

// Whether the file's last 8 bytes hold an issue's trailer firmly enough for
// it to be an issue rather than an archive.
bool staysAnIssue(const RegularFile& file) {
    std::array<uint8_t, 8> tail{};
    if (file.size() < 8 || !file.readAt(file.size() - 8, tail.data(), 8)) return false;
    // Little-endian: bytes 01 02 00 00 give 1 + 2 * 256 = 513. The bytes are widened to uint32_t
    // before shifting, so a top byte of 0x80 or more does not overflow a signed int.
    const auto int32At = [&](size_t at) {
        return static_cast<int32_t>(uint32_t{tail[at]} | uint32_t{tail[at + 1]} << 8 |
                                    uint32_t{tail[at + 2]} << 16 | uint32_t{tail[at + 3]} << 24);
    };
    return trailerProblem(file.size(), int32At(0), int32At(4), kNeedToStayAnIssue) ==
           TrailerProblem::None;
}

int64_t heldBytes(const ArchiveScan& scan) {
    int64_t total = 0;
    for (const ArchiveMember& member : scan.members) {
        if (member.bytes) total += static_cast<int64_t>(member.bytes->size());
    }
    return total;
}

}  // namespace

IssueSource::Index* IssueSource::indexOf(const std::string& archive,
                                         std::optional<std::string_view> only) {
    // The file is opened even when an index is at hand, because its identity is what shows whether
    // that index still holds.
    const RegularFile file(archive);
    if (!file) return nullptr;
    const auto known = indexes_.find(archive);
    // A known index is returned whatever `only` was when it was made, so it may lack the bytes of
    // the member now asked for; read makes up for that with scanFor.
    if (known != indexes_.end() && known->second.identity == file.identity()) {
        return &known->second;
    }
    ++scans_;
    // Of members named alike but for case, only the first is inflated.
    std::set<std::string> inflated;
    const std::string onlyFolded = only ? foldedName(*only) : std::string();
    Index index;
    index.identity = file.identity();
    index.scan = scanArchive(
        file,
        [&](std::string_view name) {
            if (!isInflatedMemberName(name)) return false;
            const std::string folded = foldedName(name);
            if (only && folded != onlyFolded && !isModuleName(memberBaseName(name))) return false;
            // The insert comes last, so that only a name which passed the tests above takes the
            // place of its case variants.
            return inflated.insert(folded).second;
        },
        limits_);
    // Set at the scan and not renewed by later lookups, so "oldest" in keepWithinBound means
    // scanned longest ago, not used longest ago.
    index.scannedAt = ++clock_;
    // Members named alike but for case are one: the first in archive order.
    std::map<std::string, std::vector<std::string>> others;  // by the first one's name
    std::map<std::string, std::string> firstOf;              // folded name -> first name
    std::vector<ArchiveMember> kept;
    for (ArchiveMember& member : index.scan.members) {
        // emplace leaves an existing entry alone, so `first` leads to the earliest spelling. With
        // "ZP05.EXE" listed before "zp05.exe", the second is filed under "ZP05.EXE" and dropped
        // from the index. The name is copied here, before the member is moved below.
        const auto [first, isNew] = firstOf.emplace(foldedName(member.name), member.name);
        if (isNew) {
            kept.push_back(std::move(member));
        } else {
            others[first->second].push_back(member.name);
        }
    }
    index.scan.members = std::move(kept);
    // Keyed by path alone, so an archive scanned again after a change adds no further lines.
    if (warnedAbout_.insert(archive).second) {
        for (const std::string& line : index.scan.warnings) {
            warnings_.push_back(archive + ": " + line);
        }
        for (const auto& [first, names] : others) {
            std::string line = archive + ": ";
            for (size_t i = 0; i < names.size(); ++i) line += (i ? ", " : "") + names[i];
            line += ": passed over: the same name as " + first + " but for letter case";
            warnings_.push_back(std::move(line));
        }
        if (index.scan.outcome == ArchiveScan::Outcome::Refused) {
            warnings_.push_back(archive + ": refused: " + index.scan.reason);
        }
    }
    // A map keeps its elements in place when others are added, so `stored` stays valid.
    // keepWithinBound may strip this entry's bytes too, but it does not erase entries.
    Index& stored = indexes_[archive] = std::move(index);
    keepWithinBound();
    return &stored;
}

void IssueSource::keepWithinBound() {
    int64_t total = 0;
    for (const auto& [path, index] : indexes_) total += heldBytes(index.scan);
    while (total > limits_.maxInflatedBytes) {
        Index* oldest = nullptr;
        for (auto& [path, index] : indexes_) {
            // Indexes holding no bytes are skipped, so each round lowers the total and the loop
            // ends. With a bound of 1024 MiB and archives holding 600 and 500, the one scanned
            // first is emptied and the other stays whole.
            if (heldBytes(index.scan) > 0 && (!oldest || index.scannedAt < oldest->scannedAt)) {
                oldest = &index;
            }
        }
        if (!oldest) return;
        for (ArchiveMember& member : oldest->scan.members) {
            if (!member.bytes) continue;
            total -= static_cast<int64_t>(member.bytes->size());
            member.bytes.reset();
        }
    }
}

// Works on a scan of its own and leaves indexes_ untouched, so the caller's pointers into an index
// survive the call. A failure comes back as a member with only `refusal` set.
ArchiveMember IssueSource::scanFor(const std::string& archive, std::string_view member) {
    ++scans_;
    bool found = false;
    ArchiveScan scan = scanArchive(
        archive,
        [&](std::string_view name) {
            if (found || !sameMemberName(name, member)) return false;
            found = true;
            return true;
        },
        limits_);
    if (scan.outcome == ArchiveScan::Outcome::Refused) {
        ArchiveMember refused;
        refused.refusal = scan.reason;
        return refused;
    }
    const ArchiveMember* read = scan.find(member);
    if (!read) {
        ArchiveMember gone;
        gone.refusal = "no longer in the archive";
        return gone;
    }
    // find gives a const pointer; its offset from the start of the vector reaches the same member
    // in a form that can be moved from.
    return std::move(scan.members[static_cast<size_t>(read - scan.members.data())]);
}

Host::PathKind IssueSource::pathKind(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status)) {
        return std::filesystem::is_directory(status) ? Host::PathKind::Folder
                                                     : Host::PathKind::File;
    }
    const std::optional<ArchivePath> through = findArchivePath(path);
    if (!through) return Host::PathKind::Missing;
    const Index* index = indexOf(through->archive, through->member);
    if (!index || index->scan.outcome == ArchiveScan::Outcome::NotAnArchive) {
        return Host::PathKind::Missing;
    }
    // An exact member is looked for before a folder, so a name that is both counts as a file.
    if (index->scan.find(through->member)) return Host::PathKind::File;
    for (const ArchiveMember& member : index->scan.members) {
        if (holdsMember(through->member, member.name)) return Host::PathKind::Folder;
    }
    // Also reached for a refused archive in which nothing matched; read then gives the reason in
    // words.
    return Host::PathKind::File;
}

std::vector<std::string> IssueSource::findFilesIn(const std::string& folder,
                                                  std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        // Opening and stepping both report through `error`, so a failure partway ends the loop
        // without throwing and keeps the names found so far.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            // A directory, FIFO or device named like an issue or module is not
            // one, and must not stand before a file that is (links count as
            // what they point to).
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            std::string name = it->path().filename().string();
            if (wildcardMatch(pattern, name)) names.push_back(std::move(name));
        }
        sortListing(names);
        return names;
    }
    std::string archive = folder;
    std::string inside;
    if (const std::optional<ArchivePath> through = findArchivePath(folder)) {
        archive = through->archive;
        inside = through->member;
    }
    // No single member is named, so a fresh scan inflates the issues and modules together, ready
    // for the reads that follow a listing.
    const Index* index = indexOf(archive);
    if (!index) return names;
    for (const ArchiveMember& member : index->scan.members) {
        // Only direct children match: for "zp05", the member "zp05/zp05.exe" is listed and
        // "zp05/more/zp06.exe" is not. An empty `inside` matches members at the top.
        if (!sameMemberName(memberFolder(member.name), inside)) continue;
        const std::string_view base = memberBaseName(member.name);
        if (wildcardMatch(pattern, base)) names.emplace_back(base);
    }
    sortListing(names);
    return names;
}

Host::ArchiveIssues IssueSource::issuesIn(const std::string& path) {
    Host::ArchiveIssues found;
    {
        // The trailer is checked before any scan, and the inner scope closes this handle before
        // indexOf opens the file again.
        const RegularFile file(path);
        if (!file || staysAnIssue(file)) return found;
    }
    const Index* index = indexOf(path);
    if (!index || index->scan.outcome == ArchiveScan::Outcome::NotAnArchive) return found;
    // An archive of nothing at all (a file of zeros reads as an empty tar) is
    // taken for the file it is.
    if (index->scan.outcome == ArchiveScan::Outcome::Read && index->scan.members.empty() &&
        index->scan.warnings.empty()) {
        return found;
    }
    found.isArchive = true;
    if (index->scan.outcome == ArchiveScan::Outcome::Refused) found.refusal = index->scan.reason;
    for (const ArchiveMember& member : index->scan.members) {
        if (!isIssueName(memberBaseName(member.name))) continue;
        // A member that could not be read is still listed, with its reason, rather than left out.
        found.members.push_back({joinArchivePath(path, member.name),
                                 member.refusal.empty() ? "" : "refused: " + member.refusal});
    }
    return found;
}

IssueSource::Read IssueSource::read(const std::string& path, int64_t maxBytes) {
    Read result;
    const auto fromDisk = [&] {
        const RegularFile file(path);
        if (!file) {
            // The size is checked before the buffer is allocated; a file of exactly maxBytes is
            // accepted.
            result.error = std::strerror(file.error());
        } else if (file.size() > maxBytes) {
            result.error = std::strerror(EFBIG);
        } else {
            std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
            if (file.readAt(0, bytes.data(), file.size())) {
                result.bytes = std::move(bytes);
            } else {
                result.error = std::strerror(EIO);
            }
        }
        // `result` is captured by reference, so without std::move the return would copy the bytes.
        return std::move(result);
    };
    std::error_code error;
    // A path that exists is a file on disk, whatever its name.
    if (std::filesystem::exists(path, error)) return fromDisk();
    const std::optional<ArchivePath> through = findArchivePath(path);
    if (!through) return fromDisk();
    Index* index = indexOf(through->archive, through->member);
    // A file that is no archive is one the path cannot run through.
    if (!index || index->scan.outcome == ArchiveScan::Outcome::NotAnArchive) return fromDisk();
    result.throughArchive = true;
    if (index->scan.outcome == ArchiveScan::Outcome::Refused) {
        result.error = through->archive + " is refused: " + index->scan.reason;
        return result;
    }
    // Names are compared with ASCII case ignored (DOS archives store them in
    // capitals); of several alike, the index keeps the first.
    const ArchiveMember* found = index->scan.find(through->member);
    if (!found) {
        // "inner.zip/zp05.exe" where inner.zip is a member: an archive inside.
        for (const ArchiveMember& other : index->scan.members) {
            // The two loops test opposite directions: here a member is a prefix of the path, below
            // the path is a prefix of a member.
            if (holdsMember(other.name, through->member)) {
                result.error = "archives inside archives are not opened";
                return result;
            }
        }
        for (const ArchiveMember& other : index->scan.members) {
            if (holdsMember(through->member, other.name)) {
                result.error = "a folder in " + through->archive + ", not a file";
                return result;
            }
        }
        result.error = "no such member in " + through->archive;
        return result;
    }
    ArchiveMember* member =
        &index->scan.members[static_cast<size_t>(found - index->scan.members.data())];
    // Such a member never has bytes in the index, so without this test it would fall through to a
    // second scan that could not supply them either.
    if (!isInflatedMemberName(member->name)) {
        result.error = "only zp*.exe and zp*.xm members are read";
        return result;
    }
    if (!member->refusal.empty()) {
        result.error = "refused: " + member->refusal;
        return result;
    }
    // An undeclared size is -1 and passes here, which is why the real byte count is tested again
    // below.
    if (member->size > maxBytes) {
        result.error = "larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    if (member->bytes) {
        if (static_cast<int64_t>(member->bytes->size()) > maxBytes) {
            result.error = "larger than " + std::to_string(maxBytes) + " bytes";
        } else if (isModuleName(memberBaseName(member->name))) {
            // A module plays with every issue beside it: it stays.
            result.bytes = *member->bytes;
        } else {
            // An issue's bytes are handed over: whoever reads one again (the
            // shelf opening it later) scans for that member alone.
            result.bytes = std::move(member->bytes);
            // A moved-from optional still counts as holding a value. Without the reset, the next
            // read would take what is left for the member's content instead of scanning again.
            member->bytes.reset();
        }
        return result;
    }
    // Handed over before, or let go of to stay within the bound: this member
    // alone, scanned again.
    ArchiveMember again = scanFor(through->archive, member->name);
    if (!again.refusal.empty()) {
        result.error = "refused: " + again.refusal;
    } else if (!again.bytes) {
        result.error = "not read";
    } else if (static_cast<int64_t>(again.bytes->size()) > maxBytes) {
        result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result.bytes = std::move(again.bytes);
    }
    return result;
}

std::vector<std::string> IssueSource::takeWarnings() {
    std::vector<std::string> taken;
    // The swap leaves warnings_ empty, while warnedAbout_ keeps its paths, so lines once taken do
    // not return.
    taken.swap(warnings_);
    return taken;
}
