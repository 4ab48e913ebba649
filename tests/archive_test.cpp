/*
 * Builds small magazine issues in memory, damages chosen fields and checks that lookups through
 * Ripper, Archive and IssueVerdict stay inside the image. An image holds a program, the slots'
 * data block, a directory of 8-byte entries (offset, length) and an 8-byte trailer (appended size,
 * directory size), both sizes counted back from the end of the file. The usual image has 41 bytes:
 * 4 of program, 5 of data, 24 of entries and 8 of trailer. Tests write wrong values over the
 * trailer or one entry, open the result with openArchive and compare what the lookups return.
 */
#include "magazine/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "magazine/issue_verdict.h"
#include "magazine/issue_writer.h"
#include "support/fixtures.h"
#include "support/open_magazine.h"

using namespace fixtures;

namespace {

// Stores the low 32 bits of value, least significant byte first. Taking int64_t lets cases pass
// negative or computed sizes without a cast; -1000 is stored in two's complement. There is no
// bounds check, so at + 3 must lie inside bytes.
void putInt32(Bytes& bytes, size_t at, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

const Bytes kProgram = text("MZ!!");

// Slot 0 "abc", slot 1 empty, slot 2 "de", after a 4-byte program.
Bytes threeSlots() { return writeIssue(kProgram, {text("abc"), {}, text("de")}); }

// The directory and trailer take 8 * (slots + 1) bytes at the end, so counting back from the end
// finds an entry whatever the data's length. Slot 0 of 3 in the 41-byte image is at 41 - 32 = 9.
size_t entryOf(const Bytes& image, int slot, int slots) {
    return image.size() - 8 * static_cast<size_t>(slots + 1) + 8 * static_cast<size_t>(slot);
}

}  // namespace

TEST(Ripper, LoadsFileWholeAndMissingFileIsEmpty) {
    TempDir dir;
    const Bytes bytes = threeSlots();
    const Ripper loaded((write(dir / "zp1.exe", bytes)).string());
    // An ASSERT, because the memcmp below reads bytes.size() bytes from the loaded buffer and must
    // not run if fewer were loaded.
    ASSERT_EQ(loaded.fileSize, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(0, std::memcmp(loaded.bytes.get(), bytes.data(), bytes.size()));

    const Ripper missing((dir / "nothing.exe").string());
    EXPECT_EQ(missing.fileSize, 0);
    EXPECT_EQ(missing.bytes, nullptr);
    // With fileSize 0 no offset is inside the image, so the read gives 0 without touching the null
    // buffer.
    EXPECT_EQ(missing.readInt32(0), 0);
}

TEST(Ripper, ReadInt32StaysInsideTheImage) {
    const Ripper r(Bytes{0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(r.readInt32(0), 0x12345678);
    EXPECT_EQ(r.readInt32(4), -1);
    // Bytes 1 to 4 are 56 34 12 FF, which read little-endian as 0xFF123456.
    EXPECT_EQ(r.readInt32(1), static_cast<int32_t>(0xFF123456));  // unaligned
    EXPECT_EQ(r.readInt32(5), 0);                                 // reaches past the end
    EXPECT_EQ(r.readInt32(-1), 0);                                // before the start
    // Adding the 4 bytes of the read to this offset overflows int64_t, so a bounds check written
    // as offset + 4 <= size would not hold here.
    EXPECT_EQ(r.readInt32(std::numeric_limits<int64_t>::max() - 2), 0);
}

TEST(Archive, ReadsTrailerAndSlots) {
    const Bytes image = threeSlots();
    const auto archive = openArchive(image);
    EXPECT_EQ(archive->dataStart, 4);
    EXPECT_EQ(archive->directorySize, 32);
    EXPECT_EQ(archive->directoryStart, static_cast<int64_t>(image.size()) - 32);
    // The directory size fills the last four bytes, so this is the last offset that can be read;
    // one further on needs a byte past the end and gives 0.
    EXPECT_EQ(archive->ripper->readInt32(image.size() - 4), 32);
    EXPECT_EQ(archive->ripper->readInt32(image.size() - 3), 0);

    // Offsets count from the data block, not from the start of the file.
    ASSERT_NE(archive->slotData(0), nullptr);
    // Slot 0 has offset 0, so its data starts right at dataStart, which is 41 - 37 = 4.
    EXPECT_EQ(archive->slotData(0), archive->ripper->bytes.get() + 4);
    EXPECT_EQ(archive->slotLength(0), 3);
    EXPECT_EQ(archive->slotLength(1), 0);
    EXPECT_NE(archive->slotData(1), nullptr);  // exists, just empty
    EXPECT_EQ(std::string(reinterpret_cast<char*>(archive->slotData(2)), 2), "de");

    // Slot N (where the trailer starts) and beyond do not exist.
    for (int32_t slot : {3, 4, 1000, -1, std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::min()}) {
        // Slot 3 would take the trailer's own 8 bytes as an entry. For the two limits, 8 * slot
        // does not fit in 32 bits, so a wrapped product could land back inside the directory.
        EXPECT_EQ(archive->slotData(slot), nullptr) << slot;
        EXPECT_EQ(archive->slotLength(slot), 0) << slot;
    }
}

// Files that are not issues, or whose trailer or directory lie: no lookup
// may leave the image (the sanitizer build checks the reads).
TEST(Archive, MalformedFilesGiveMissingSlots) {
    struct Case {
        const char* name;
        Bytes image;
        int32_t slotsThatExist;
    };
    // A directory said to start before the file has entries everywhere up to
    // the trailer; they read as zeros and so point at the data block's start.
    constexpr int32_t kMany = std::numeric_limits<int32_t>::max();
    // Overwrites both trailer fields of an otherwise good image, so a failure comes from the
    // trailer alone.
    auto withTrailer = [](int64_t appended, int64_t directory) {
        Bytes b = threeSlots();
        putInt32(b, b.size() - 8, appended);
        putInt32(b, b.size() - 4, directory);
        return b;
    };
    // The directory starts at file size minus directory size. A size of 8 leaves only the trailer
    // and so no entries, and -1000 gives 41 + 1000 = 1041, past the end. The most negative size
    // gives 41 + 2147483648, which would wrap to a negative start in 32 bits and look like a
    // directory before the file.
    const std::vector<Case> cases = {
        {"empty file", {}, 0},
        {"7 bytes", Bytes(7, 0xFF), 0},
        {"8 zero bytes", Bytes(8, 0), 0},
        {"directorySize 8", withTrailer(100, 8), 0},
        {"directory after the file", withTrailer(100, -1000), 0},
        {"directory before the file", withTrailer(100, 1'000'000), kMany},
        {"huge sizes",
         withTrailer(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()),
         kMany},
        {"most negative sizes",
         withTrailer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = openArchive(c.image);
        // Tries two negative slots and goes well past the three real ones. Since it stops at 39,
        // kMany simply means that each non-negative slot tried exists.
        for (int32_t slot = -2; slot < 40; ++slot) {
            const uint8_t* data = archive->slotData(slot);
            const int32_t length = archive->slotLength(slot);
            if (data) {
                EXPECT_GE(data, archive->ripper->bytes.get());
                // One past the last byte is allowed as an end, which also admits an empty slot
                // there.
                EXPECT_LE(data + length, archive->ripper->bytes.get() + archive->ripper->fileSize);
            } else {
                EXPECT_EQ(length, 0);
            }
            // slotExists is compared with the directory's extent alone, apart from whether
            // slotData found bytes, because an entry can exist and still point outside the image.
            EXPECT_EQ(archive->slotExists(slot), slot >= 0 && slot < c.slotsThatExist) << slot;
        }
        // 0 is the answer for no title picture.
        EXPECT_EQ(archive->findTitlePictureSlot(), 0);
    }
}

TEST(Archive, SlotsReachingOutsideTheImageAreMissing) {
    struct Case {
        const char* name;
        int64_t offset;
        int64_t length;
        bool present;
    };
    // Offsets are relative to the data block at byte 4: -4 lands on byte 0 and is accepted, -5
    // lands on byte -1 and is not. In the wrapping cases the sum of data start, offset and length
    // exceeds 32 bits.
    const std::vector<Case> cases = {
        {"inside", 0, 3, true},
        {"up to the last byte of the file", 0, -1, true},  // length filled in below
        {"one byte past the file", 0, -2, false},
        {"before the image", -5, 3, false},
        {"before the data block but inside the image", -4, 4, true},
        {"negative length", 0, -3, false},
        {"offset wraps", std::numeric_limits<int32_t>::max(), 3, false},
        {"length wraps", 1, std::numeric_limits<int32_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = threeSlots();
        const size_t entry = entryOf(image, 0, 3);
        const int64_t toEnd = static_cast<int64_t>(image.size()) - 4;
        // -1 and -2 are markers, not lengths: they become 41 - 4 = 37, which ends exactly at the
        // end of the file, and 38, one byte too many. Other values pass through, so the negative
        // length case has to use -3.
        const int64_t length = c.length == -1 ? toEnd : c.length == -2 ? toEnd + 1 : c.length;
        putInt32(image, entry, c.offset);
        putInt32(image, entry + 4, length);
        const auto archive = openArchive(image);
        EXPECT_EQ(archive->slotData(0) != nullptr, c.present);
        EXPECT_EQ(archive->slotLength(0), c.present ? length : 0);
        // A missing slot gives an empty span, so size alone does not tell it from a slot that is
        // present but empty.
        EXPECT_EQ(archive->slot(0).size(), static_cast<size_t>(c.present ? length : 0));
        // The stored entry is answered as it stands, checked or not.
        ASSERT_TRUE(archive->entry(0).has_value());
        EXPECT_EQ(archive->entry(0)->offset, static_cast<int32_t>(c.offset));
        EXPECT_EQ(archive->entry(0)->length, static_cast<int32_t>(length));
        EXPECT_NE(archive->slotData(2), nullptr);  // neighbours are unaffected
    }
}

// Each use asks for as much as it needs: extract lists any directory inside
// the file, the reader wants a slot to show, check and info every rule kept.
TEST(IssueVerdict, AsksWhatEachNeedRequires) {
    using P = IssueVerdict::Problem;
    struct Case {
        const char* name;
        Bytes image;
        // The problems expected for the three needs, in the order they are asked below.
        P directory, slots, wellFormed;
        std::string reason;  // for WellFormed
    };
    auto withTrailer = [](int64_t appended, int64_t directory) {
        Bytes b = threeSlots();  // 41 bytes: appended size 37, directory size 32
        putInt32(b, b.size() - 8, appended);
        putInt32(b, b.size() - 4, directory);
        return b;
    };
    // With 41 bytes, appended size 7 starts the data at 34, inside the trailer that begins at 33,
    // and directory size 48 starts the directory at -7. Size 4 breaks two rules: the looser needs
    // report the place, while WellFormed reports the size, so it tests the size first.
    const std::vector<Case> cases = {
        {"an issue", threeSlots(), P::None, P::None, P::None, ""},
        {"empty file",
         {},
         P::TooShort,
         P::TooShort,
         P::TooShort,
         "the file is too short to hold a trailer (0 bytes)"},
        {"7 bytes", Bytes(7, 0xFF), P::TooShort, P::TooShort, P::TooShort,
         "the file is too short to hold a trailer (7 bytes)"},
        {"empty directory", withTrailer(37, 8), P::None, P::NoSlots, P::None, ""},
        {"data block before the file", withTrailer(100, 32), P::None, P::None, P::DataOutside,
         "its trailer puts the data block outside the file (appended size 100)"},
        {"data block in the trailer", withTrailer(7, 32), P::None, P::None, P::DataOutside,
         "its trailer puts the data block outside the file (appended size 7)"},
        {"part of an entry", withTrailer(37, 30), P::None, P::None, P::DirectorySize,
         "its directory size 30 is not 8 plus a multiple of 8"},
        {"directory in the trailer", withTrailer(37, 4), P::DirectoryOutside, P::DirectoryOutside,
         P::DirectorySize, "its directory size 4 is not 8 plus a multiple of 8"},
        {"directory before the file", withTrailer(37, 48), P::DirectoryOutside, P::DirectoryOutside,
         P::DirectoryOutside,
         "its trailer puts the directory outside the file (directory size 48)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = openArchive(c.image);
        EXPECT_EQ(IssueVerdict::of(*archive, IssueNeed::Directory).problem(), c.directory);
        const IssueVerdict slots = IssueVerdict::of(*archive, IssueNeed::Slots);
        EXPECT_EQ(slots.problem(), c.slots);
        // The reader shows an issue with slots to list, and no other.
        EXPECT_EQ(slots.isIssue(), archive->slotCount() > 0);
        const IssueVerdict wellFormed = IssueVerdict::of(*archive, IssueNeed::WellFormed);
        EXPECT_EQ(wellFormed.problem(), c.wellFormed);
        // reason() holds no value when there is no problem, which value_or turns into the empty
        // string of the good cases.
        EXPECT_EQ(wellFormed.reason().value_or(""), c.reason);
    }
}

TEST(Archive, ListsItsDirectory) {
    const Bytes image = threeSlots();
    const auto archive = openArchive(image);
    ASSERT_EQ(archive->slotCount(), 3);
    const std::span<uint8_t> first = archive->slot(0);
    EXPECT_EQ(std::string(first.begin(), first.end()), "abc");
    // The span points into the archive's own image, so it is valid only while the archive lives.
    EXPECT_EQ(archive->slot(0).data(), archive->slotData(0));  // in place, not copied
    EXPECT_TRUE(archive->slot(1).empty());
    EXPECT_EQ(archive->entry(2)->offset, 3);
    EXPECT_EQ(archive->entry(2)->length, 2);
    for (const int32_t missing : {-1, 3, std::numeric_limits<int32_t>::max()}) {
        EXPECT_FALSE(archive->entry(missing).has_value()) << missing;
        EXPECT_TRUE(archive->slot(missing).empty()) << missing;
    }

    // A directory that starts before the image lists nothing, though its
    // entries still answer, as the reader reads them.
    Bytes wild = image;
    // A directory size of 41 + 8 = 49 starts the directory at -8, so entry 0 covers bytes -8 to -1
    // and lies wholly before the image.
    putInt32(wild, wild.size() - 4, static_cast<int64_t>(wild.size()) + 8);
    const auto before = openArchive(wild);
    EXPECT_EQ(before->slotCount(), 0);
    ASSERT_TRUE(before->entry(0).has_value());  // its bytes lie before the image: zeros
    EXPECT_EQ(before->entry(0)->offset, 0);
    EXPECT_EQ(before->entry(0)->length, 0);
    EXPECT_FALSE(openArchive(Bytes{})->entry(0).has_value());
}

TEST(Archive, FixedSlotDataNeedsTheWholeFormat) {
    // The size asked for is a minimum: 800 bytes satisfy a request for 768, 767 do not, and slot 3
    // is missing altogether.
    const auto archive = openArchive(writeIssue(kProgram, {Bytes(768), Bytes(767), Bytes(800)}));
    EXPECT_NE(archive->fixedSlotData(0, 768), nullptr);
    EXPECT_EQ(archive->fixedSlotData(1, 768), nullptr);
    EXPECT_NE(archive->fixedSlotData(2, 768), nullptr);
    EXPECT_EQ(archive->fixedSlotData(3, 768), nullptr);
}

TEST(Archive, TitlePictureSearch) {
    const Bytes pic = picture(0);
    // Unlike fixedSlotData, the title picture search wants the exact size, so one byte more is
    // refused as well as one byte less.
    const Bytes longer(640 * 480 + 1), shorter(640 * 480 - 1);
    struct Case {
        const char* name;
        std::vector<Bytes> slots;
        int32_t expected;
    };
    // The search starts at slot 2 and takes the lowest match. Because slots 0 and 1 are never
    // candidates, a result of 0 can only mean that nothing was found.
    const std::vector<Case> cases = {
        {"none", {{}, {}, {}, {}}, 0},
        {"slots 0 and 1 are never examined", {pic, pic, {}}, 0},
        {"one byte off either way", {{}, {}, longer, shorter}, 0},
        {"first match wins", {{}, {}, {}, pic, {}, pic}, 3},
        {"the last slot", {{}, {}, {}, pic}, 3},
        {"two slots only", {{}, pic}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = openArchive(writeIssue(kProgram, c.slots));
        EXPECT_EQ(archive->findTitlePictureSlot(), c.expected);
    }
    // A title picture in the last slot has no palette slot after it.
    const auto last = openArchive(writeIssue(kProgram, {{}, {}, {}, pic}));
    // Four slots are numbered 0 to 3, so code that looks for a palette in the slot after the
    // picture must cope with null here.
    EXPECT_EQ(last->slotData(4), nullptr);
}
