/*
 * Finds the slots of an issue through the directory at its end and hands them out as views into
 * the Ripper's bytes, which must outlive them. Both constructors end in readTrailer, which takes
 * two sizes from the last 8 bytes and counts them back from the end of the file to place the data
 * and the directory. A directory entry is 8 bytes, an offset from dataStart and a length. A slot
 * whose entry does not fit the file comes back empty.
 */
#include "magazine/archive.h"

#include <algorithm>
#include <utility>

#include "common/slot_map.h"

Archive::Archive(const std::string& fileName) : ripper(std::make_unique<Ripper>(fileName)) {
    readTrailer();
}

Archive::Archive(std::unique_ptr<Ripper> r) : ripper(std::move(r)) {
    if (!ripper) ripper = std::make_unique<Ripper>(std::span<const uint8_t>{});
    readTrailer();
}

void Archive::readTrailer() {
    const int64_t size = ripper->fileSize;
    appendedSize = ripper->readInt32(size - 8);
    dataStart = size - appendedSize;
    directorySize = ripper->readInt32(size - 4);
    directoryStart = size - directorySize;
}

bool Archive::slotExists(int32_t slot) const {
    // The sum is done in 64 bits, so a large slot number cannot wrap round.
    return slot >= 0 && directoryStart + 8 * static_cast<int64_t>(slot) < ripper->fileSize - 8;
}

int64_t Archive::slotOffset(int32_t slot) const {
    if (!slotExists(slot)) return -1;
    const int64_t entry = directoryStart + 8 * static_cast<int64_t>(slot);
    const int64_t offset = dataStart + ripper->readInt32(entry);
    const int64_t length = ripper->readInt32(entry + 4);
    if (offset < 0 || length < 0 || offset + length > ripper->fileSize) return -1;
    return offset;
}

std::span<uint8_t> Archive::slot(int32_t slot) const {
    const int64_t offset = slotOffset(slot);
    if (offset < 0) return {};
    const int32_t length = ripper->readInt32(directoryStart + 8 * static_cast<int64_t>(slot) + 4);
    return {ripper->bytes.get() + offset, static_cast<size_t>(length)};
}

uint8_t* Archive::slotData(int32_t slot) const { return this->slot(slot).data(); }

int32_t Archive::slotLength(int32_t slot) const {
    return static_cast<int32_t>(this->slot(slot).size());
}

int32_t Archive::slotCount() const {
    const int64_t entriesEnd = int64_t{ripper->fileSize} - 8;
    if (directoryStart < 0 || directoryStart >= entriesEnd) return 0;
    // Rounds up, since slotExists accepts an entry that only begins before the trailer: 20 bytes
    // give 3 slots, at 0, 8 and 16.
    return static_cast<int32_t>((entriesEnd - directoryStart + 7) / 8);
}

std::optional<SlotEntry> Archive::entry(int32_t slot) const {
    if (!slotExists(slot)) return std::nullopt;
    const int64_t at = directoryStart + 8 * static_cast<int64_t>(slot);
    return SlotEntry{ripper->readInt32(at), ripper->readInt32(at + 4)};
}

const uint8_t* Archive::fixedSlotData(int32_t slot, int32_t size) const {
    return slotLength(slot) >= size ? slotData(slot) : nullptr;
}

int32_t Archive::findTitlePictureSlot() const {
    const int32_t bound = directorySize / 8 - 1;
    // Length fields before the image read as 0 and slots past the trailer do not
    // exist, so only the entries in between can match.
    int64_t first = slot_map::kFirstTitlePictureCandidate;
    const int64_t firstLengthField = directoryStart + 4;
    // Skips to the first length field inside the image: from -20 that is (20 + 7) / 8 = 3, whose
    // field lies at 4.
    if (firstLengthField < 0) first = std::max<int64_t>(first, (-firstLengthField + 7) / 8);
    for (int64_t i = first; i < bound && slotExists(static_cast<int32_t>(i)); ++i) {
        if (ripper->readInt32(directoryStart + 8 * static_cast<int64_t>(i) + 4) == kPictureBytes) {
            return i;
        }
    }
    // Zero means that no slot has a picture's length.
    return 0;
}
