#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/screen_size.h"
#include "magazine/ripper.h"

// One directory entry as the issue stores it: the offset counts from the start
// of the data block. Neither value has been checked against the image.
struct SlotEntry {
    int32_t offset = 0;
    int32_t length = 0;
};

// The directory: a trailer at the end of the image names the start of
// the data block and of the directory of (offset, length) slots.
class Archive {
  public:
    explicit Archive(const std::string& fileName);
    explicit Archive(std::unique_ptr<Ripper> ripper);

    // A slot exists when its entry starts before the trailer. An existing slot
    // whose data would reach outside the image is answered like a missing one.
    bool slotExists(int32_t slot) const;
    // The slot's bytes in the image; empty for a missing slot.
    std::span<uint8_t> slot(int32_t slot) const;
    uint8_t* slotData(int32_t slot) const;   // slot(slot).data(): null for a missing slot
    int32_t slotLength(int32_t slot) const;  // 0 for a missing slot

    // Number of directory entries that start before the trailer, for listing
    // them all; 0 when the directory would start before the image, since no
    // such issue can be listed sensibly.
    int32_t slotCount() const;
    // The stored entry of an existing slot (slotExists); nothing for any other.
    // Entry bytes before the image read as 0.
    std::optional<SlotEntry> entry(int32_t slot) const;

    // For readers of fixed-size data (pictures, palettes, the font): the slot's
    // data only when the slot holds at least `size` bytes, else null.
    const uint8_t* fixedSlotData(int32_t slot, int32_t size) const;

    // First slot from 2 upward whose length is one 640x480 picture; 0 if none
    // (the background picture then serves).
    int32_t findTitlePictureSlot() const;

    // Bounds are kept in 64 bits so that no trailer value can wrap them.
    int32_t appendedSize = 0;
    int64_t dataStart = 0;
    int32_t directorySize = 0;
    int64_t directoryStart = 0;
    std::unique_ptr<Ripper> ripper;

  private:
    void readTrailer();
    // Offset of the slot's data in the image, or -1 when it is missing or outside.
    int64_t slotOffset(int32_t slot) const;
};
