/*
 * Serialises zip records into one growing byte vector. The constructor fixes a single date and
 * time, add appends a local header, name and data and keeps the same facts as an entry, and finish
 * replays the entries as the central directory before the end record. Offsets are positions in
 * that vector, so bytes already written must not shift. Call add as often as needed, then finish
 * once.
 */
#include "tools/formats/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentral = 0x06054b50;
// 2.0: deflate; made by MS-DOS, whose attributes (none) the entries carry.
constexpr uint16_t kVersion = 20;

// Keeps the low 16 bits of v, low byte first: 0x0506 goes out as 06 05. Higher bits are dropped,
// so lengths and counts are bounded beforehand.
void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// Raw deflate (no zlib header), at zlib's best compression.
Result<std::vector<uint8_t>> deflateRaw(std::span<const uint8_t> bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return Error{"cannot start deflate"};
    }
    // deflateBound gives the worst-case size for these settings, so one Z_FINISH call can complete
    // the stream and any result but Z_STREAM_END is a failure.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (done != Z_STREAM_END) return Error{"deflate failed"};
    return out;
}

// Days since 1970-01-01 as a civil date (Howard Hinnant's algorithm).
void civilDate(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    // Counts from 0000-03-01, so that a leap day falls at the end of its year. 1980-01-01 is day
    // 3652: shifted 723120, era 4, day 138732 of the era, year 379, day 306, mp 10, hence day 1,
    // month 1 and year 379 + 1600 + 1 = 1980.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

ZipWriter::ZipWriter(int64_t unixTime) {
    // 1980-01-01 and 2107-12-31 23:59:58, the first and last the format holds.
    const int64_t t = std::clamp<int64_t>(unixTime, 315532800, 4354819198);
    int64_t year = 0;
    unsigned month = 0, day = 0;
    civilDate(t / 86400, year, month, day);
    const int64_t second = t % 86400;
    // Seven bits of years since 1980, four of month, five of day: 1980-01-01 packs to 33. The
    // clamp keeps the year part within 0 to 127.
    dosDate_ = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are halved to fit five bits, so an odd second rounds down: 12:00:07 is kept as
    // 12:00:06.
    dosTime_ = static_cast<uint16_t>(((second / 3600) << 11) | ((second / 60 % 60) << 5) |
                                     (second % 60 / 2));
}

Status ZipWriter::add(const std::string& name, const std::string& text, Method method) {
    return add(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, method);
}

Status ZipWriter::add(const std::string& name, std::span<const uint8_t> bytes, Method method) {
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    if (entries_.size() >= 0xFFFF) return Error{"more than 65535 entries for a zip file"};
    if (name.empty() || name.size() > 0xFFFF) return Error{"a zip entry name of bad length"};
    // The offset must be taken before the header is appended, as the central directory points at
    // the header's first byte.
    Entry entry{.name = name,
                .method = 0,
                .crc = 0,
                .compressedSize = 0,
                .size = 0,
                .offset = static_cast<uint32_t>(out_.size())};
    if (bytes.size() >= kMax32 || out_.size() >= kMax32) {
        return Error{"past the 4 GiB a zip file without Zip64 can hold"};
    }
    entry.size = static_cast<uint32_t>(bytes.size());
    // The checksum covers the uncompressed bytes, whichever method ends up being used.
    entry.crc = static_cast<uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), bytes.data(), static_cast<z_size_t>(bytes.size())));
    // Declared outside the block below because data may point into it until the bytes are
    // appended.
    std::vector<uint8_t> deflated;
    std::span<const uint8_t> data = bytes;
    if (method == Method::Deflated) {
        Result<std::vector<uint8_t>> packed = deflateRaw(bytes);
        if (!packed) return Error{packed.error()};
        // Deflate that saves nothing is stored instead, as any zip tool does.
        if (packed->size() < bytes.size()) {
            deflated = std::move(*packed);
            data = deflated;
            entry.method = 8;
        }
    }
    entry.compressedSize = static_cast<uint32_t>(data.size());
    // 30 is the local header's fixed part. Testing the sum before the first write leaves out_ and
    // entries_ unchanged when an entry is refused.
    const uint64_t end = out_.size() + 30 + name.size() + data.size();
    if (end >= kMax32) return Error{"past the 4 GiB a zip file without Zip64 can hold"};

    putLe32(out_, kLocalHeader);
    putLe16(out_, kVersion);
    putLe16(out_, 0);  // flags: no data descriptor, no encryption
    putLe16(out_, entry.method);
    putLe16(out_, dosTime_);
    putLe16(out_, dosDate_);
    putLe32(out_, entry.crc);
    putLe32(out_, entry.compressedSize);
    putLe32(out_, entry.size);
    putLe16(out_, static_cast<uint32_t>(name.size()));
    putLe16(out_, 0);  // no extra field
    out_.insert(out_.end(), name.begin(), name.end());
    out_.insert(out_.end(), data.begin(), data.end());
    entries_.push_back(std::move(entry));
    return {};
}

Result<std::vector<uint8_t>> ZipWriter::finish() {
    const uint64_t directoryStart = out_.size();
    for (const Entry& entry : entries_) {
        putLe32(out_, kCentralHeader);
        putLe16(out_, kVersion);
        putLe16(out_, kVersion);
        putLe16(out_, 0);
        putLe16(out_, entry.method);
        putLe16(out_, dosTime_);
        putLe16(out_, dosDate_);
        putLe32(out_, entry.crc);
        putLe32(out_, entry.compressedSize);
        putLe32(out_, entry.size);
        putLe16(out_, static_cast<uint32_t>(entry.name.size()));
        putLe16(out_, 0);  // extra field
        putLe16(out_, 0);  // comment
        putLe16(out_, 0);  // disk
        putLe16(out_, 0);  // internal attributes
        putLe32(out_, 0);  // external attributes
        putLe32(out_, entry.offset);
        out_.insert(out_.end(), entry.name.begin(), entry.name.end());
    }
    const uint64_t directorySize = out_.size() - directoryStart;
    // 22 is the end record's length with an empty comment.
    if (out_.size() + 22 >= std::numeric_limits<uint32_t>::max()) {
        return Error{"past the 4 GiB a zip file without Zip64 can hold"};
    }
    putLe32(out_, kEndOfCentral);
    putLe16(out_, 0);
    putLe16(out_, 0);
    // Entries on this disk, then in total: equal, as there is one disk. The cap in add keeps both
    // within 16 bits.
    putLe16(out_, static_cast<uint32_t>(entries_.size()));
    putLe16(out_, static_cast<uint32_t>(entries_.size()));
    putLe32(out_, static_cast<uint32_t>(directorySize));
    putLe32(out_, static_cast<uint32_t>(directoryStart));
    putLe16(out_, 0);  // comment
    entries_.clear();
    return std::move(out_);
}
