/*
 * Compares where an archive's slots lie with where they would lie if packed end to end, and words
 * each difference as a sentence. The trailer's sizes are checked first, since the walk over the
 * slots makes sense only once there is a directory to read. The walk then carries the expected
 * start from slot to slot, and its final value is checked against the start of the directory. A
 * layout counts as in order only if no step noted a problem.
 */
#include "tools/issue/slot_layout.h"

namespace {

// With 15 problems the list holds 12 sentences and then "... and 3 more", 13 strings in all.
constexpr size_t kMaxListed = 12;

std::string bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

std::string SlotLayout::packResult() const {
    if (inOrder) return {};
    return "pack writes the bytes before the data block as the DOS program, then each slot's data "
           "one after another in slot order (nothing for a slot outside the file), then a new "
           "directory and trailer: the reader shows the same issue, but the file's bytes differ "
           "(bytes in gaps are left out, data that slots share is stored once for each)";
}

SlotLayout SlotLayout::of(const Archive& archive) {
    SlotLayout layout;
    std::vector<std::string>& problems = layout.problems;
    const int64_t fileSize = archive.ripper->fileSize;
    int64_t hidden = 0;  // problems past the first kMaxListed are only counted
    // Takes what makes the text, so that a problem past the list costs no string.
    auto note = [&](const auto& describe) {
        if (problems.size() < kMaxListed) {
            problems.push_back(describe());
        } else {
            ++hidden;
        }
    };

    if (fileSize < 8) {
        note([&] { return std::string("the file is too short to hold a trailer"); });
        // Returning here leaves inOrder at its default of false, as does the next early return.
        return layout;
    }
    const int64_t directorySize = archive.directorySize;
    if (directorySize < 8 || archive.directoryStart < 0) {
        note([&] {
            return "the trailer's directory size " + std::to_string(directorySize) +
                   " does not fit the file";
        });
        return layout;
    }
    // From here on a problem is noted without stopping, so one report can name trailer and slot
    // problems together.
    if (directorySize % 8 != 0) {
        note([&] {
            return "the directory size " + std::to_string(directorySize) +
                   " is not a multiple of 8";
        });
    }
    if (archive.dataStart < 0 || archive.dataStart > archive.directoryStart) {
        note([&] {
            return "the trailer puts the data block outside the file's data (" +
                   std::to_string(archive.dataStart) + ")";
        });
    }

    const int32_t count = archive.slotCount();
    int64_t expected = 0;  // where the next slot should start, from the data block's start
    for (int32_t slot = 0; slot < count; ++slot) {
        // An entry that cannot be had counts as offset 0 and length 0.
        const SlotEntry entry = archive.entry(slot).value_or(SlotEntry{});
        const int64_t offset = entry.offset;
        const int64_t length = entry.length;
        if (!archive.slotData(slot) && (offset != 0 || length != 0)) {
            note([&] {
                return "slot " + std::to_string(slot) + " (offset " + std::to_string(offset) +
                       ", length " + std::to_string(length) + ") lies outside the file";
            });
            // Leaves expected alone, so the next slot is measured from the last slot that was not
            // skipped.
            continue;
        }
        if (offset > expected) {
            note([&] {
                return "slot " + std::to_string(slot) + " starts after a gap of " +
                       bytes(offset - expected);
            });
        } else if (offset < expected) {
            note([&] {
                return "slot " + std::to_string(slot) + " starts " + bytes(expected - offset) +
                       " before the end of the slot before it";
            });
        }
        // Follows the slot just read, not the furthest end so far, so one misplaced slot can cause
        // two notes. With offset and length 0/10, 4/2 and 10/5, slot 1 starts 6 bytes early,
        // expected becomes 6, and slot 2 is noted for a gap of 4.
        expected = offset + length;
    }
    // Slot offsets count from the data block, the directory's start from the file's, so dataStart
    // is added before comparing.
    const int64_t dataEnd = archive.dataStart + expected;
    if (dataEnd < archive.directoryStart) {
        note([&] {
            return bytes(archive.directoryStart - dataEnd) +
                   " lie between the last slot and the directory";
        });
    } else if (dataEnd > archive.directoryStart) {
        note([&] {
            return "the slots reach " + bytes(dataEnd - archive.directoryStart) +
                   " into the directory";
        });
    }
    if (hidden > 0) problems.push_back("... and " + std::to_string(hidden) + " more");
    layout.inOrder = problems.empty();
    return layout;
}
