#include "tools/checks/issue_info.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#include "common/code_page_table.h"
#include "common/slot_map.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "tools/checks/issue_check.h"
#include "tools/issue/slot_layout.h"

namespace {

std::string rightTrimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

struct SlotRule {
    int32_t slot;
    const char* role;
    const char* roleId;
    int32_t minimumLength;  // what the reader needs to use the slot; 0: any
    const char* shortfall;  // what happens when the slot holds less; null: worked out
};

// The slots every issue has, and the sizes their formats fix.
constexpr SlotRule kFixedSlots[] = {
    {slot_map::kBackground, "background", "background", kPictureBytes,
     "the background shows as black"},
    {slot_map::kBackgroundPalette, "background palette", "background-palette", kPaletteBytes,
     "the background and the text show as black"},
    {slot_map::kFont, "font", "font", kFontBytes, nullptr},  // see fontShortfall
    {slot_map::kContents, "contents", "contents", 0, nullptr},
    {slot_map::kTitle, "title", "title", 0, nullptr},
};

class Inspector {
  public:
    Inspector(IssueInfo& info, Magazine& magazine, int64_t limit)
        : info_(info), magazine_(magazine), archive_(*magazine.archive), limit_(limit) {}

    void run() {
        info_.codePage = CodePageGuess::of(archive_);
        codePage_ = info_.codePage.table();
        readTrailer();
        listSlots();
        readTitleAndLayout();
        checkSlots();
        readContents();
    }

  private:
    std::string utf8(std::string_view bytes) const {
        return codePage_.toUtf8KeepingControls(bytes);
    }

    void warn(std::string message) {
        if (info_.warningCount++ < limit_) info_.warnings.push_back(std::move(message));
    }

    SlotInfo* listed(int64_t slot) {
        if (info_.slots.empty() || slot < info_.slots.front().slot ||
            slot > info_.slots.back().slot) {
            return nullptr;
        }
        return &info_.slots[static_cast<size_t>(slot - info_.slots.front().slot)];
    }

    void addRole(int64_t slot, const std::string& role, const std::string& id) {
        SlotInfo* s = listed(slot);
        if (s && std::find(s->roles.begin(), s->roles.end(), role) == s->roles.end()) {
            s->roles.push_back(role);
            s->roleIds.push_back(id);
        }
    }

    void readTrailer() {
        info_.fileSize = archive_.ripper->fileSize;
        info_.notAnIssue = IssueVerdict::of(archive_, kNeedToReport).reason().value_or("");
        info_.appendedSize = archive_.appendedSize;
        info_.dataStart = archive_.dataStart;
        info_.directorySize = archive_.directorySize;
        info_.directoryStart = archive_.directoryStart;
        if (info_.fileSize < 8) {
            warn("the file is too short to hold a trailer (" + std::to_string(info_.fileSize) +
                 " bytes)");
        }
        // Unlike Archive::slotCount(), the entries of a directory that starts
        // before the file count too, so that the report can say which it skips.
        const int64_t entriesEnd = info_.fileSize - 8;
        if (info_.directoryStart < 0 && info_.directoryStart < entriesEnd) {
            info_.slotCount = (entriesEnd - info_.directoryStart + 7) / 8;
        } else {
            info_.slotCount = archive_.slotCount();
        }
    }

    // Entries before the start of the file read as zeros; they are counted
    // but not listed, so a wild trailer cannot flood the listing.
    void listSlots() {
        int64_t first = 0;
        if (info_.directoryStart < 0) {
            first = std::min(info_.slotCount, (-info_.directoryStart + 7) / 8);
            if (first > 0) {
                warn("the directory starts " + std::to_string(-info_.directoryStart) +
                     " bytes before the file: slots 0 to " + std::to_string(first - 1) +
                     " start before it and are not listed");
            }
        }
        const int64_t end = first + std::min(info_.slotCount - first, limit_);
        info_.slotsNotListed = std::max<int64_t>(0, info_.slotCount - end);
        for (int64_t slot = first; slot < end; ++slot) {
            const SlotEntry entry =
                archive_.entry(static_cast<int32_t>(slot)).value_or(SlotEntry{});
            SlotInfo s;
            s.slot = static_cast<int32_t>(slot);
            s.offset = entry.offset;
            s.length = entry.length;
            s.outsideImage = archive_.slotData(s.slot) == nullptr;
            info_.slots.push_back(std::move(s));
        }
        for (const SlotRule& rule : kFixedSlots) addRole(rule.slot, rule.role, rule.roleId);
    }

    void readTitleAndLayout() {
        info_.title = utf8(magazine_.title);
        info_.issueNumber = magazine_.issueNumber;
        info_.linesPerColumn = magazine_.linesPerColumn;
        info_.textTop = magazine_.textTop;
        info_.titlePictureSlot = archive_.findTitlePictureSlot();
        if (const int32_t t = info_.titlePictureSlot; t != 0) {
            addRole(t, "title picture", "title-picture");
            addRole(slot_map::titlePaletteSlot(t), "title picture palette", "title-palette");
        }
    }

    void readContents() {
        ContentsList& contents = *magazine_.contents;
        for (int32_t line = 0; line <= contents.lineCount; ++line) {
            const size_t length = contents.textBlock->lineBytes(line).size();
            // The text after the final CR LF is no line of its own.
            if (line == contents.lineCount && length == 0) break;

            ++info_.contentsLineCount;
            // A line that ends before the item column names no item: no need
            // to read it, which matters for millions of empty lines.
            const int32_t item = length < static_cast<size_t>(ContentsList::kItemColumn)
                                     ? 0
                                     : contents.itemNumber(line);
            if (item != 0) nameItemSlot(line, item);
            if (static_cast<int64_t>(info_.contents.size()) >= limit_) continue;
            char buffer[256];
            contents.textBlock->getLine(line, buffer, sizeof buffer);
            const std::string_view text(buffer);
            ContentsLineInfo entry;
            entry.line = line;
            entry.item = item;
            entry.text = rightTrimmed(utf8(text.substr(0, ContentsList::kItemColumn)));
            info_.contents.push_back(std::move(entry));
        }
    }

    void nameItemSlot(int32_t line, int32_t item) {
        const bool picture = slot_map::isPictureItem(item);
        const int64_t slot = slot_map::itemSlot(item);
        const std::string what = picture ? "GIF picture " : "article ";
        if (slot < 0 || slot > std::numeric_limits<int32_t>::max() ||
            !archive_.slotExists(static_cast<int32_t>(slot))) {
            warn("contents line " + std::to_string(line) + ": item " + std::to_string(item) +
                 " names slot " + std::to_string(slot) + ", which does not exist");
            return;
        }
        addRole(slot, what + std::to_string(item), picture ? "gif" : "article");
    }

    void checkShort(int64_t slot, const std::string& role, int32_t minimum,
                    const std::string& shortfall) {
        const SlotInfo* s = listed(slot);
        if (!s || s->outsideImage || s->length >= minimum) return;
        warn("slot " + std::to_string(slot) + " (" + role + ") holds " + std::to_string(s->length) +
             " bytes, fewer than " + std::to_string(minimum) + ": " + shortfall);
    }

    // A glyph draws ink only when all its 16 bytes lie in the font slot.
    std::string fontShortfall() {
        const SlotInfo* font = listed(slot_map::kFont);
        const int32_t firstMissing = font ? std::max(font->length, 0) / 16 : 0;
        return "glyphs " + std::to_string(firstMissing) + " to 255 draw no ink";
    }

    void checkSlots() {
        for (const SlotInfo& s : info_.slots) {
            if (!s.outsideImage) continue;
            warn("slot " + std::to_string(s.slot) + " lies outside the image (offset " +
                 std::to_string(s.offset) + ", length " + std::to_string(s.length) +
                 "): the reader sees no data there");
        }
        // Past the listing they are only counted, in one line.
        int64_t outside = 0;
        for (int64_t slot = info_.slotCount - info_.slotsNotListed; slot < info_.slotCount;
             ++slot) {
            if (!archive_.slotData(static_cast<int32_t>(slot))) ++outside;
        }
        if (outside > 0) {
            warn(std::to_string(outside) + " of the slots past the listing lie outside the image");
        }
        for (const SlotRule& rule : kFixedSlots) {
            if (!archive_.slotExists(rule.slot)) {
                warn("there is no slot " + std::to_string(rule.slot) + " (" + rule.role + ")");
            } else if (rule.minimumLength > 0) {
                checkShort(rule.slot, rule.role, rule.minimumLength,
                           rule.shortfall ? rule.shortfall : fontShortfall());
            }
        }
        if (const int32_t t = info_.titlePictureSlot; t != 0) {
            if (!archive_.slotExists(static_cast<int32_t>(slot_map::titlePaletteSlot(t)))) {
                warn("the title picture in slot " + std::to_string(t) +
                     " has no palette slot after it: it shows as black");
            } else {
                checkShort(slot_map::titlePaletteSlot(t), "title picture palette", kPaletteBytes,
                           "the title picture shows as black");
            }
        }
    }

    IssueInfo& info_;
    Magazine& magazine_;
    const Archive& archive_;
    int64_t limit_;
    CodePageTable codePage_ = *CodePageTable::known("cp437");
};

}  // namespace

IssueInfo inspectIssue(OpenIssue issue, int64_t limit) {
    // Loaded as the reader loads it.
    const auto magazine = std::make_unique<Magazine>(std::move(issue.archive));
    IssueInfo info;
    info.file = issue.path;
    Inspector(info, *magazine, limit).run();
    const SlotLayout layout = SlotLayout::of(*magazine->archive);
    info.slotsInOrder = layout.inOrder;
    info.layoutProblems = layout.problems;
    info.packResult = layout.packResult();
    return info;
}
