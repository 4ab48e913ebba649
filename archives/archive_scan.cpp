#include "archives/archive_scan.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "archives/member_name.h"
#include "common/regular_file.h"

namespace {

// libarchive reads the file through these, so that it is opened as every
// other input is: without blocking, and only when it is a regular file.
struct Source {
    const RegularFile* file = nullptr;
    int64_t position = 0;
    std::array<uint8_t, 64 * 1024> buffer{};
};

la_ssize_t readSource(archive* handle, void* data, const void** out) {
    Source& source = *static_cast<Source*>(data);
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(source.buffer.size()),
                                            source.file->size() - source.position);
    if (count <= 0) return 0;
    if (!source.file->readAt(source.position, source.buffer.data(), count)) {
        archive_set_error(handle, EIO, "cannot read the file");
        return -1;
    }
    source.position += count;
    *out = source.buffer.data();
    return static_cast<la_ssize_t>(count);
}

la_int64_t seekSource(archive*, void* data, la_int64_t offset, int whence) {
    Source& source = *static_cast<Source*>(data);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? source.position
                                              : source.file->size();
    // Kept within the file: a position past it reads as its end.
    if (offset < -base) return ARCHIVE_FATAL;
    source.position = std::min(base + offset, source.file->size());
    return source.position;
}

la_int64_t skipSource(archive*, void* data, la_int64_t request) {
    Source& source = *static_cast<Source*>(data);
    if (request <= 0) return 0;
    const int64_t skipped = std::min<int64_t>(request, source.file->size() - source.position);
    source.position += skipped;
    return skipped;
}

struct ArchiveFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
using ReadHandle = std::unique_ptr<archive, ArchiveFree>;

// The formats and filters read here, all built into libarchive: none that
// would run an outside program.
ReadHandle newReader() {
    ReadHandle handle(archive_read_new());
    if (!handle) return handle;
    archive* a = handle.get();
    archive_read_support_format_zip(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_compress(a);
    return handle;
}

std::string errorOf(archive* a) {
    const char* text = archive_error_string(a);
    std::string line = text && *text ? text : "cannot be read";
    std::replace(line.begin(), line.end(), '\n', ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// RAR 4 and 5 and zip mark the parts of an archive split over several files
// in their first header or their end record; libarchive would read such a part
// as an archive cut short.
bool isVolumeOfSeveral(const RegularFile& file) {
    std::array<uint8_t, 32> head{};
    const int64_t headBytes = std::min<int64_t>(file.size(), head.size());
    if (!file.readAt(0, head.data(), headBytes)) return false;
    static constexpr uint8_t kRar4[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    static constexpr uint8_t kRar5[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
    if (headBytes >= 12 && std::memcmp(head.data(), kRar4, sizeof kRar4) == 0) {
        // The main header: CRC (2), type 0x73, flags (2); flag 1 is "volume".
        return head[9] == 0x73 && (head[10] & 0x01) != 0;
    }
    if (headBytes >= 20 && std::memcmp(head.data(), kRar5, sizeof kRar5) == 0) {
        // CRC (4), then variable-length numbers: size, type 1, flags, [extra
        // size], archive flags, whose bit 1 is "volume".
        size_t at = 12;
        const auto number = [&]() -> uint64_t {
            uint64_t value = 0;
            for (int shift = 0; at < static_cast<size_t>(headBytes) && shift < 64; shift += 7) {
                const uint8_t byte = head[at++];
                value |= uint64_t{byte & 0x7Fu} << shift;
                if (!(byte & 0x80)) break;
            }
            return value;
        };
        number();
        if (number() != 1) return false;
        const uint64_t flags = number();
        if (flags & 0x01) number();
        return (number() & 0x01) != 0;
    }
    if (headBytes >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 0x07 && head[3] == 0x08) || (head[2] == '0' && head[3] == '0'))) {
        return true;  // the marker a split zip's first part starts with
    }
    // A zip's end record names the disk it is on; 0 unless split.
    std::vector<uint8_t> tail(static_cast<size_t>(std::min<int64_t>(file.size(), 22 + 65535)));
    const int64_t tailAt = file.size() - static_cast<int64_t>(tail.size());
    if (tail.size() < 22 || !file.readAt(tailAt, tail.data(), static_cast<int64_t>(tail.size()))) {
        return false;
    }
    for (size_t at = tail.size() - 22 + 1; at-- > 0;) {
        if (tail[at] == 'P' && tail[at + 1] == 'K' && tail[at + 2] == 5 && tail[at + 3] == 6) {
            return (tail[at + 4] | tail[at + 5] | tail[at + 6] | tail[at + 7]) != 0;
        }
    }
    return false;
}

// "256 MiB", "1 GiB", or bytes for a bound that is neither.
std::string sizeText(int64_t bytes) {
    if (bytes > 0 && bytes % (int64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes > 0 && bytes % (int64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string passedOver(std::string_view name, std::string_view reason) {
    return std::string(name) + ": passed over: " + std::string(reason);
}

// Why an entry that is not a regular file is passed over; nothing for a folder.
std::optional<std::string> notAFile(archive_entry* entry) {
    if (archive_entry_hardlink(entry)) return "it is a hard link";
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            return std::nullopt;
        case AE_IFDIR:
            return std::nullopt;
        case AE_IFLNK:
            return "it is a symbolic link";
        default:
            return "it is a device, FIFO or socket";
    }
}

}  // namespace

const ArchiveMember* ArchiveScan::find(std::string_view name) const {
    const auto exact =
        std::find_if(members.begin(), members.end(),
                     [&](const ArchiveMember& member) { return member.name == name; });
    if (exact != members.end()) return &*exact;
    const auto loose = std::find_if(
        members.begin(), members.end(),
        [&](const ArchiveMember& member) { return sameMemberName(member.name, name); });
    return loose != members.end() ? &*loose : nullptr;
}

ArchiveScan scanArchive(const std::string& path,
                        const std::function<bool(std::string_view)>& wanted,
                        const ArchiveLimits& limits) {
    const RegularFile file(path);
    if (!file) {
        ArchiveScan scan;
        scan.reason = std::strerror(file.error());
        return scan;
    }
    return scanArchive(file, wanted, limits);
}

ArchiveScan scanArchive(const RegularFile& file,
                        const std::function<bool(std::string_view)>& wanted,
                        const ArchiveLimits& limits) {
    ArchiveScan scan;
    ReadHandle handle = newReader();
    if (!handle) {
        scan.reason = std::strerror(ENOMEM);
        return scan;
    }
    archive* a = handle.get();
    auto source = std::make_unique<Source>();
    source->file = &file;
    archive_read_set_read_callback(a, readSource);
    archive_read_set_seek_callback(a, seekSource);
    archive_read_set_skip_callback(a, skipSource);
    archive_read_set_callback_data(a, source.get());
    if (archive_read_open1(a) != ARCHIVE_OK) {
        scan.reason = errorOf(a);
        return scan;
    }
    const auto refuse = [&scan](std::string reason) {
        scan.outcome = ArchiveScan::Outcome::Refused;
        scan.reason = std::move(reason);
        scan.members.clear();
        return scan;
    };
    int64_t entries = 0;
    int64_t inflated = 0;
    int64_t unpacked = 0;
    std::unordered_set<std::string> seen;
    std::vector<uint8_t> chunk(64 * 1024);
    // Where the next header would have to unpack the data before it to pass it
    // (a compression filter over the whole stream, 7z's and RAR's solid
    // blocks), that data is read here, counted and bounded.
    const auto passesBySeeking = [a] {
        const int format = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
        return archive_filter_count(a) <= 1 && format != ARCHIVE_FORMAT_7ZIP &&
               format != ARCHIVE_FORMAT_RAR && format != ARCHIVE_FORMAT_RAR_V5;
    };
    const auto overUnpacked = [&] { return unpacked > limits.maxUnpackedBytes; };
    const auto unpackedRefusal = [&] {
        return "more than " + sizeText(limits.maxUnpackedBytes) + " unpacked from it";
    };
    for (;;) {
        if (entries > 0 && !passesBySeeking()) {
            la_ssize_t got = 0;
            while ((got = archive_read_data(a, chunk.data(), chunk.size())) > 0) {
                unpacked += got;
                if (overUnpacked()) return refuse(unpackedRefusal());
            }
        }
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF) break;
        if (entries == 0 && scan.outcome == ArchiveScan::Outcome::NotAnArchive) {
            // No format took the file: it is no archive (an empty tar is one).
            if (archive_format(a) == 0) {
                scan.reason = errorOf(a);
                return scan;
            }
            scan.outcome = ArchiveScan::Outcome::Read;
            if (isVolumeOfSeveral(file)) {
                return refuse("one part of an archive split over several files");
            }
        }
        if (status < ARCHIVE_WARN) return refuse(errorOf(a));
        if (++entries > limits.maxEntries) {
            return refuse("more than " + std::to_string(limits.maxEntries) + " entries");
        }
        const char* raw = archive_entry_pathname(entry);
        if (!raw) raw = archive_entry_pathname_utf8(entry);
        const std::string name = tidyMemberName(raw ? raw : "");
        if (const std::optional<std::string> why = notAFile(entry)) {
            scan.warnings.push_back(passedOver(name, *why));
            continue;
        }
        if (archive_entry_filetype(entry) == AE_IFDIR) continue;
        if (const std::optional<std::string> why = unsafeMemberNameReason(name)) {
            scan.warnings.push_back(passedOver(name, *why));
            continue;
        }
        if (!seen.insert(name).second) continue;
        ArchiveMember& member = scan.members.emplace_back();
        member.name = name;
        member.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        if (!wanted || !wanted(name) || !isInflatedMemberName(name)) continue;
        if (archive_entry_is_encrypted(entry)) {
            member.refusal = "it is encrypted";
            continue;
        }
        if (member.size > limits.maxMemberBytes) {
            member.refusal = "larger than " + sizeText(limits.maxMemberBytes);
            continue;
        }
        std::vector<uint8_t> bytes;
        if (member.size > 0) bytes.reserve(static_cast<size_t>(member.size));
        for (;;) {
            const la_ssize_t got = archive_read_data(a, chunk.data(), chunk.size());
            if (got == 0) break;
            if (got < 0) {
                member.refusal = errorOf(a);
                break;
            }
            const int64_t total = static_cast<int64_t>(bytes.size()) + got;
            if (member.size >= 0 && total > member.size) {
                member.refusal = "inflates past the " + std::to_string(member.size) +
                                 " bytes its header declares";
                break;
            }
            if (total > limits.maxMemberBytes) {
                member.refusal = "larger than " + sizeText(limits.maxMemberBytes);
                break;
            }
            inflated += got;
            unpacked += got;
            if (inflated > limits.maxInflatedBytes) {
                return refuse("more than " + sizeText(limits.maxInflatedBytes) +
                              " inflated from it");
            }
            if (overUnpacked()) return refuse(unpackedRefusal());
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        }
        if (!member.refusal.empty()) {
            // A member cut off where it broke the bounds leaves libarchive
            // part-way through its data; the next header skips the rest.
            continue;
        }
        member.bytes = std::move(bytes);
    }
    if (scan.outcome == ArchiveScan::Outcome::NotAnArchive) {
        // An archive format took the file and found it empty.
        if (archive_format(a) == 0) return scan;
        scan.outcome = ArchiveScan::Outcome::Read;
    }
    return scan;
}
