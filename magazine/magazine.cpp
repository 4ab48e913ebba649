#include "magazine/magazine.h"

#include <algorithm>
#include <cstring>

#include "common/slot_map.h"
#include "magazine/decimal.h"
#include "magazine/palette_colour.h"

Magazine::Magazine(const std::string& fileName) : Magazine(std::make_unique<Archive>(fileName)) {}

Magazine::Magazine(std::unique_ptr<Archive> a) : archive(std::move(a)) {
    if (!archive) archive = std::make_unique<Archive>(std::unique_ptr<Ripper>{});
    contents = std::make_unique<ContentsList>(archive->slotData(slot_map::kContents),
                                              archive->slotLength(slot_map::kContents));
    font = std::make_unique<BitmapFont>(archive->slotData(slot_map::kFont),
                                        archive->slotLength(slot_map::kFont));
    findFirstItemLine();
    readTitle();
    settleLayout();
}

Magazine::~Magazine() {
    // Released in this order: the font, the contents, and last the archive with
    // the issue image everything points into.
    font.reset();
    contents.reset();
    archive.reset();
}

void Magazine::findFirstItemLine() {
    for (int32_t line = 0; line <= contents->lineCount; ++line) {
        if (contents->itemNumber(line) != 0) {
            firstItemLine = line;
            return;
        }
    }
}

void Magazine::readTitle() {
    const uint8_t* data = archive->slotData(slot_map::kTitle);
    const int32_t length = std::min(archive->slotLength(slot_map::kTitle), kTitleBytes - 1);
    if (data && length > 0) std::memcpy(title, data, static_cast<size_t>(length));
    // Drop the CR LF that ends the title line.
    const size_t measured = std::strlen(title);
    if (measured >= 2) title[measured - 2] = 0;
}

namespace {

// Slots too short for their format read as all zeros, never past the image.
const uint8_t* paletteOrZeros(const Archive& archive, int32_t slot) {
    static const uint8_t kZeros[kPaletteBytes] = {};
    const uint8_t* palette = archive.fixedSlotData(slot, kPaletteBytes);
    return palette ? palette : kZeros;
}

// "Zephyrine %d.": the word as written, then white space, a sign and digits.
int32_t readIssueNumber(const char* title) {
    static constexpr char kWord[] = "Zephyrine";
    if (std::strncmp(title, kWord, sizeof kWord - 1) != 0) return 0;
    return parseDecimal(title + sizeof kWord - 1);
}

}  // namespace

void Magazine::settleLayout() {
    issueNumber = readIssueNumber(title);
    const bool compact = issueNumber == 8 || issueNumber == 9;
    linesPerColumn = compact ? 24 : 21;
    textTop = compact ? 28 : 82;
    textLeft = 0;
}

uint32_t Magazine::normalColour() const {
    return paletteColour(paletteOrZeros(*archive, slot_map::kBackgroundPalette) +
                         3 * slot_map::kNormalTextEntry);
}

uint32_t Magazine::highlightColour() const {
    return paletteColour(paletteOrZeros(*archive, slot_map::kBackgroundPalette) +
                         3 * slot_map::kHighlightTextEntry);
}
