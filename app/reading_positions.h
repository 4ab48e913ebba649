#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Magazine;
struct ReaderSession;

// Where a reader left an issue: the article or picture last shown (its item
// number; 0 when it never went past the contents), the article's page, and the
// contents line that was selected.
struct ReadingPosition {
    int32_t item = 0;
    int32_t page = 0;
    int32_t line = 0;

    bool operator==(const ReadingPosition&) const = default;
};

// The positions of many issues, each under its content key (common/content_key.h)
// with the time it was last written, oldest first. Read from and written as a
// small JSON file that holds no paths:
//   {"positions": [{"issue": "0123456789abcdef", "item": 7, "page": 1, "line": 3,
//                   "written": 1718000000000}, ...]}
// "written" is in milliseconds since 1970-01-01 UTC; an entry without it (as
// files from before it was kept hold) counts as older than any with it. Two
// readers on one shelf merge their positions by it (mergeFrom).
class ReadingPositions {
  public:
    // At most this many issues are kept; remembering one more forgets the oldest.
    static constexpr size_t kMaxEntries = 1000;
    // A file larger than this is not ours (1000 entries take under 100 KiB).
    static constexpr int64_t kMaxFileBytes = int64_t{1} << 20;
    // The latest time an entry may carry: the largest whole number JSON's
    // readers all keep exactly (2^53 - 1).
    static constexpr int64_t kMaxWritten = (int64_t{1} << 53) - 1;

    struct Entry {
        std::string issue;  // the content key
        ReadingPosition position;
        int64_t written = 0;  // 0: not known, older than any known time

        bool operator==(const Entry&) const = default;
    };

    // The positions a file holds, or why it cannot be one: not JSON, nesting
    // or values of the wrong kind, a key that is not 16 hex digits, a value
    // outside 0 to 2^31-1 (a time outside 0 to kMaxWritten). Of more than
    // kMaxEntries entries the newest are kept; of an issue named twice, the
    // newer entry (the later one when their times are the same).
    struct Parsed;
    static Parsed parse(std::span<const uint8_t> bytes);

    std::optional<ReadingPosition> find(std::string_view key) const;
    // Keeps `position` for `key`, written at `written`, in its place by time
    // (the newest last when time only goes on).
    void remember(std::string_view key, const ReadingPosition& position, int64_t written);
    // Takes each entry of `other` whose issue is not kept here, or is kept
    // with an older time; on the same time this one's stays.
    void mergeFrom(const ReadingPositions& other);
    // The entry written last; none when there are none.
    const Entry* newest() const { return entries_.empty() ? nullptr : &entries_.back(); }
    std::span<const Entry> entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    std::string serialise() const;

  private:
    // Puts `entry` in its place by time, replacing one of the same issue,
    // and forgets the oldest beyond kMaxEntries.
    void keep(Entry entry);

    std::vector<Entry> entries_;  // oldest first; of the same time, in the order kept
};

struct ReadingPositions::Parsed {
    std::optional<ReadingPositions> positions;
    std::string reason;  // when there are none
};

// Whether `position` can be shown in `magazine`: the item names an article or
// picture whose slot the issue holds, the page is one of the article's pages
// (0 for a picture), and the line is a contents line that names an item. Reads
// contents and article lines, as the reader's screens do.
bool positionFits(Magazine& magazine, const ReadingPosition& position);

// Shows `position` in `session` when it fits the issue: its item at its page,
// its contents line selected, the contents page of that line behind it.
// False, and nothing changed, when it does not fit.
bool openPosition(ReaderSession& session, const ReadingPosition& position);

// The first contents line that names `item`; none when no line does.
std::optional<int32_t> contentsLineOf(Magazine& magazine, int32_t item);
