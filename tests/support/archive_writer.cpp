/*
 * Builds test archives from in-memory entries. LHA and both RAR layouts are assembled byte by
 * byte, with each entry's data copied in uncompressed after its header, while zip, 7z and tar go
 * through libarchive. The byte builders share the little-endian and CRC helpers and return the
 * whole archive as a vector; writeArchive stores such a vector for LHA and the first RAR layout,
 * or drives libarchive straight into the file. The RAR5 builder is not reached from writeArchive.
 * A libarchive failure aborts the process instead of being returned.
 */
#include "support/archive_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/fixtures.h"

namespace fixtures {

namespace {

// Little-endian, and bits above the low 16 are dropped: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x00210000 is written as 00 00 21 00.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Empty input gives 0, which is the right checksum for an empty entry.
uint32_t crc32Of(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(::crc32(0, data, static_cast<uInt>(size)));
}

// LHA's CRC-16 (polynomial 0x8005, reflected, starting at 0).
uint16_t lhaCrc16(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t byte : data) {
        crc ^= byte;
        // Bits leave at the low end, so the polynomial is used bit-reversed: 0x8005 becomes
        // 0xA001. The single byte 0x01 yields 0xC0C1.
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// A fixture that cannot be written leaves nothing to test: the run stops.
[[noreturn]] void fail(const char* what, archive* a) {
    // libarchive has no message when no error was recorded, and a null pointer must not reach %s.
    std::fprintf(stderr, "archive fixture: %s: %s\n", what,
                 archive_error_string(a) ? archive_error_string(a) : "?");
    // abort runs no destructors, so the archive handle is not released and a partly written file
    // can stay on disk.
    std::abort();
}

}  // namespace

std::vector<uint8_t> storedLha(const std::vector<ArchiveEntry>& entries) {
    std::vector<uint8_t> out;
    for (const ArchiveEntry& entry : entries) {
        std::vector<uint8_t> header;
        header.push_back(0);  // the size, set below
        header.push_back(0);  // the checksum, set below
        for (char c : std::string("-lh0-")) header.push_back(static_cast<uint8_t>(c));
        put32(header, static_cast<uint32_t>(entry.bytes.size()));  // packed
        put32(header, static_cast<uint32_t>(entry.bytes.size()));  // original
        put32(header, 0x00210000);                                 // 1980-01-01, DOS time
        header.push_back(0x20);                                    // archive attribute
        header.push_back(0);                                       // header level 0
        header.push_back(static_cast<uint8_t>(entry.name.size()));
        for (char c : entry.name) header.push_back(static_cast<uint8_t>(c));
        put16(header, lhaCrc16(entry.bytes));
        // The size leaves out the size and checksum bytes themselves. A five-letter name makes a
        // 29-byte header, stored as 27. The field is one byte wide, which limits a name to 233
        // bytes.
        header[0] = static_cast<uint8_t>(header.size() - 2);
        uint8_t sum = 0;
        // The sum, modulo 256, covers everything after the first two bytes, so it has to be taken
        // once all fields are in place.
        for (size_t i = 2; i < header.size(); ++i) sum = static_cast<uint8_t>(sum + header[i]);
        header[1] = sum;
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    // A zero stands where the next header's size would be, which tells a reader to stop.
    out.push_back(0);  // the end of the archive
    return out;
}

// Setting volume only changes a flag in the main header; the entries are still written whole into
// one vector.
std::vector<uint8_t> storedRar(const std::vector<ArchiveEntry>& entries, bool volume) {
    std::vector<uint8_t> out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    // Each block: CRC-16 (the low half of the CRC-32 of the rest), type, flags, size.
    const auto block = [&out](uint8_t type, uint16_t flags, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> header;
        header.push_back(type);
        put16(header, flags);
        // The 7 counts the CRC (2), type (1), flags (2) and this size field (2). The main header's
        // 6-byte body thus gives 13. Entry data is not counted here.
        put16(header, static_cast<uint32_t>(body.size() + 7));
        header.insert(header.end(), body.begin(), body.end());
        put16(out, crc32Of(header.data(), header.size()) & 0xFFFF);
        out.insert(out.end(), header.begin(), header.end());
    };
    block(0x73, volume ? 0x0001 : 0x0000, std::vector<uint8_t>(6, 0));  // the main header
    for (const ArchiveEntry& entry : entries) {
        std::vector<uint8_t> body;
        put32(body, static_cast<uint32_t>(entry.bytes.size()));  // packed
        put32(body, static_cast<uint32_t>(entry.bytes.size()));  // unpacked
        body.push_back(0);                                       // made on MS-DOS
        put32(body, crc32Of(entry.bytes.data(), entry.bytes.size()));
        put32(body, 0x00210000);  // DOS time
        body.push_back(20);       // version needed: 2.0
        body.push_back(0x30);     // stored
        put16(body, static_cast<uint32_t>(entry.name.size()));
        put32(body, 0x20);  // archive attribute
        for (char c : entry.name) body.push_back(static_cast<uint8_t>(c));
        // Flag 0x8000 announces data after the block; its length is the first field of the body,
        // which is why the packed size leads.
        block(0x74, 0x8000, body);
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    block(0x7B, 0x4000, {});  // the end of the archive
    return out;
}

std::vector<uint8_t> storedRar5(const std::vector<ArchiveEntry>& entries) {
    std::vector<uint8_t> out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
    // Variable-length integer: seven bits per byte, lowest first, the top bit set while more
    // follow. 300 becomes AC 02. The loop tests at the end so that 0 still produces one byte.
    const auto number = [](std::vector<uint8_t>& to, uint64_t value) {
        do {
            const uint8_t low = value & 0x7F;
            value >>= 7;
            to.push_back(static_cast<uint8_t>(low | (value ? 0x80 : 0)));
        } while (value);
    };
    // Each block: the CRC-32 of the rest, the size of what follows the size,
    // then the type, the flags and the fields of the type.
    const auto block = [&](const std::vector<uint8_t>& fields) {
        std::vector<uint8_t> header;
        // The size counts the fields only, but the CRC covers the size bytes too. For the main
        // header it is taken over 03 01 00 00.
        number(header, fields.size());
        header.insert(header.end(), fields.begin(), fields.end());
        put32(out, crc32Of(header.data(), header.size()));
        out.insert(out.end(), header.begin(), header.end());
    };
    block({1, 0, 0});  // the main header: no flags
    for (const ArchiveEntry& entry : entries) {
        // Flag 0x02 makes a reader expect the data size next, so the order of the following fields
        // is fixed.
        std::vector<uint8_t> fields = {2, 0x02};  // a file header, with data after it
        number(fields, entry.bytes.size());       // the data's size
        fields.push_back(0x04);                   // the data's CRC-32 follows
        number(fields, entry.bytes.size());       // unpacked
        fields.push_back(0x20);                   // archive attribute
        put32(fields, crc32Of(entry.bytes.data(), entry.bytes.size()));
        fields.push_back(0);  // stored, version 0
        fields.push_back(0);  // made on Windows
        number(fields, entry.name.size());
        for (char c : entry.name) fields.push_back(static_cast<uint8_t>(c));
        block(fields);
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    block({5, 0, 0});  // the end of the archive
    return out;
}

std::filesystem::path writeArchive(const std::filesystem::path& path, ArchiveKind kind,
                                   const std::vector<ArchiveEntry>& entries,
                                   const std::string& password) {
    // These two kinds return before the password is looked at, so it has no effect on them.
    if (kind == ArchiveKind::Lha) return write(path, storedLha(entries));
    if (kind == ArchiveKind::Rar) return write(path, storedRar(entries));
    std::unique_ptr<archive, int (*)(archive*)> handle(archive_write_new(), archive_write_free);
    archive* a = handle.get();
    switch (kind) {
        case ArchiveKind::Zip:
            archive_write_set_format_zip(a);
            break;
        case ArchiveKind::ZipStored:
            archive_write_set_format_zip(a);
            if (archive_write_set_options(a, "zip:compression=store") != ARCHIVE_OK) {
                fail("store", a);
            }
            break;
        case ArchiveKind::SevenZip:
            archive_write_set_format_7zip(a);
            break;
        // Every remaining kind is a tar; one that matches no filter below stays uncompressed.
        default:
            archive_write_set_format_pax_restricted(a);
            break;
    }
    if (kind == ArchiveKind::TarGz) archive_write_add_filter_gzip(a);
    if (kind == ArchiveKind::TarBz2) archive_write_add_filter_bzip2(a);
    if (kind == ArchiveKind::TarXz) archive_write_add_filter_xz(a);
    if (!password.empty()) {
        // The options address the zip writer by name, so a password is meant for the zip kinds.
        // Format, filters and options must all be set before the file is opened.
        if (archive_write_set_options(a, "zip:encryption=zipcrypt") != ARCHIVE_OK ||
            archive_write_set_passphrase(a, password.c_str()) != ARCHIVE_OK) {
            fail("encryption", a);
        }
    }
    if (archive_write_open_filename(a, path.string().c_str()) != ARCHIVE_OK) fail("open", a);
    for (const ArchiveEntry& item : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       archive_entry_free);
        archive_entry_set_pathname(entry.get(), item.name.c_str());
        // A non-empty linkTarget turns the entry into a symlink. The target travels in the entry's
        // metadata, hence the size of 0.
        if (!item.linkTarget.empty()) {
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), item.linkTarget.c_str());
            archive_entry_set_perm(entry.get(), 0777);
            archive_entry_set_size(entry.get(), 0);
        } else {
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            // The size must be known before the header is written, since tar stores it ahead of
            // the data.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.bytes.size()));
        }
        // Anything but ARCHIVE_OK stops the run, warnings included.
        if (archive_write_header(a, entry.get()) != ARCHIVE_OK) fail("header", a);
        // A short write counts as failure too; empty entries need no data call.
        if (!item.bytes.empty() && archive_write_data(a, item.bytes.data(), item.bytes.size()) !=
                                       static_cast<la_ssize_t>(item.bytes.size())) {
            fail("data", a);
        }
    }
    // Closing writes the trailing parts, such as the zip central directory. It is done explicitly
    // because the deleter would discard the result.
    if (archive_write_close(a) != ARCHIVE_OK) fail("close", a);
    return path;
}

}  // namespace fixtures
