/*
 * Answers questions about paths that run through archives: it splits the path where it enters an
 * archive file, scans that archive and matches names against the members found. Listings are not
 * cached, so each question scans the archive again. Those that only need names pass an empty
 * filter, which inflates nothing; read passes one that picks its member. Every scan goes through
 * one private method, which gathers warnings until takeWarnings hands them over.
 */
#include "archives/archive_files.h"

#include <cerrno>
#include <cstring>

#include "archives/archive_path.h"
#include "archives/member_name.h"
#include "common/wildcard.h"

namespace {

// Whether `folder` (a tidied member name) is a folder holding `member`; as
// with members, ASCII case is ignored.
bool holds(std::string_view folder, std::string_view member) {
    // The length test must come first, since it makes the index at the end valid. The slash keeps
    // "zp05" from holding "zp051/a.exe", whose character at index 4 is '1'.
    return member.size() > folder.size() &&
           sameMemberName(member.substr(0, folder.size()), folder) && member[folder.size()] == '/';
}

}  // namespace

ArchiveScan ArchiveFiles::scan(const std::string& archive,
                               const std::function<bool(std::string_view)>& wanted) {
    ArchiveScan result = scanArchive(archive, wanted, limits_);
    // Only the first scan of an archive path reports; later ones stay silent, even after the
    // warnings were taken.
    if (warnedAbout_.insert(archive).second) {
        for (const std::string& line : result.warnings) warnings_.push_back(archive + ": " + line);
        if (result.outcome == ArchiveScan::Outcome::Refused) {
            warnings_.push_back(archive + ": refused: " + result.reason);
        }
    }
    return result;
}

ArchiveFiles::Kind ArchiveFiles::kindOf(const std::string& path) {
    const std::optional<ArchivePath> through = findArchivePath(path);
    if (!through) return Kind::NotThrough;
    const ArchiveScan listing = scan(through->archive, {});
    if (listing.outcome == ArchiveScan::Outcome::NotAnArchive) return Kind::NotThrough;
    if (listing.find(through->member)) return Kind::File;
    // Folder entries are not listed as members, so a folder is known only by the files below it
    // and an empty one counts as missing.
    for (const ArchiveMember& member : listing.members) {
        if (holds(through->member, member.name)) return Kind::Folder;
    }
    // A refused archive ends here too, because refusing clears its members.
    return Kind::Missing;
}

std::optional<std::vector<std::string>> ArchiveFiles::filesIn(const std::string& folder,
                                                              std::string_view pattern) {
    std::string archive = folder;
    // Stays empty when `folder` is the archive file itself, which stands for its top level.
    std::string inside;
    if (const std::optional<ArchivePath> through = findArchivePath(folder)) {
        archive = through->archive;
        inside = through->member;
    }
    const ArchiveScan listing = scan(archive, {});
    // Only a file that is no archive gives nothing; a refused archive, or a folder that is not in
    // it, gives an empty list.
    if (listing.outcome == ArchiveScan::Outcome::NotAnArchive) return std::nullopt;
    std::vector<std::string> names;
    for (const ArchiveMember& member : listing.members) {
        if (!sameMemberName(memberFolder(member.name), inside)) continue;
        const std::string_view base = memberBaseName(member.name);
        if (wildcardMatch(pattern, base)) names.emplace_back(base);
    }
    return names;
}

ArchiveFiles::Found ArchiveFiles::membersMatching(const std::string& archive,
                                                  std::string_view pattern) {
    const ArchiveScan listing = scan(archive, {});
    Found found;
    // A refused archive still counts as one, with a refusal and no paths, so a caller can tell it
    // from an ordinary file.
    found.isArchive = listing.outcome != ArchiveScan::Outcome::NotAnArchive;
    if (listing.outcome == ArchiveScan::Outcome::Refused) found.refusal = listing.reason;
    for (const ArchiveMember& member : listing.members) {
        if (wildcardMatch(pattern, memberBaseName(member.name))) {
            found.paths.push_back(joinArchivePath(archive, member.name));
        }
    }
    return found;
}

ArchiveFiles::Read ArchiveFiles::read(const std::string& path, int64_t maxBytes) {
    Read result;
    const std::optional<ArchivePath> through = findArchivePath(path);
    if (!through) {
        result.error = std::strerror(ENOENT);
        return result;
    }
    // Names are compared with ASCII case ignored (DOS archives store them in
    // capitals); the first member that matches is the one read. Those that
    // match, and only those, are inflated.
    ArchiveScan found = scan(through->archive, [&](std::string_view name) {
        return sameMemberName(name, through->member);
    });
    if (found.outcome == ArchiveScan::Outcome::NotAnArchive) {
        result.error = through->archive + " is no archive";
        return result;
    }
    // Set only after the scan, so a path such as "notes.txt/a", where the first part is a plain
    // file, is not reported as running through an archive.
    result.throughArchive = true;
    if (found.outcome == ArchiveScan::Outcome::Refused) {
        result.error = through->archive + " is refused: " + found.reason;
        return result;
    }
    // An exact match wins over one differing in case: if ZP05.EXE comes before zp05.exe, asking
    // for zp05.exe still gets the latter.
    const ArchiveMember* member = found.find(through->member);
    if (!member) {
        // "inner.zip/zp05.exe" where inner.zip is a member: an archive inside.
        for (const ArchiveMember& other : found.members) {
            if (holds(other.name, through->member)) {
                result.error = "archives inside archives are not opened";
                return result;
            }
        }
        for (const ArchiveMember& other : found.members) {
            if (holds(through->member, other.name)) {
                result.error = "a folder in " + through->archive + ", not a file";
                return result;
            }
        }
        result.error = "no such member in " + through->archive;
        return result;
    }
    // Tested first because the scan skips such members without giving a refusal, and they would
    // otherwise be reported only as "not read".
    if (!isInflatedMemberName(member->name)) {
        result.error = "only zp*.exe and zp*.xm members are read";
    } else if (!member->refusal.empty()) {
        result.error = "refused: " + member->refusal;
    } else if (!member->bytes) {
        result.error = "not read";
    } else if (static_cast<int64_t>(member->bytes->size()) > maxBytes) {
        // This is the caller's bound, checked after inflating; the limits given to the scan apply
        // separately.
        result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // find returns a pointer to const, so the member's index is worked out from it (the third
        // member gives 2) to reach the mutable element and move its bytes instead of copying them.
        result.bytes =
            std::move(found.members[static_cast<size_t>(member - found.members.data())].bytes);
    }
    return result;
}

std::vector<std::string> ArchiveFiles::takeWarnings() {
    std::vector<std::string> taken;
    taken.swap(warnings_);
    return taken;
}
