/*
 * Builds the image front to back in one buffer, noting each slot's offset as its data goes in,
 * because the directory that needs the offsets comes after the data.
 */
#include "magazine/issue_writer.h"

namespace {

void putInt32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> writeIssue(std::span<const uint8_t> program,
                                const std::vector<std::vector<uint8_t>>& slots) {
    std::vector<uint8_t> image(program.begin(), program.end());
    std::vector<uint32_t> offsets;
    // Offsets count from the end of the program, so the first slot is at 0.
    uint32_t offset = 0;
    for (const auto& slot : slots) {
        offsets.push_back(offset);
        image.insert(image.end(), slot.begin(), slot.end());
        offset += static_cast<uint32_t>(slot.size());
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        putInt32(image, offsets[i]);
        putInt32(image, static_cast<uint32_t>(slots[i].size()));
    }
    // The trailer's own 8 bytes are included: three slots give 8 * 4 = 32.
    const uint32_t directorySize = static_cast<uint32_t>(8 * (slots.size() + 1));
    putInt32(image, offset + directorySize);  // appendedSize: data block to end of file
    putInt32(image, directorySize);
    return image;
}
