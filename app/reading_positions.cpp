/*
 * Stores where the reader stopped in each issue as a JSON list, and puts a session back at such a
 * place. PositionsJson turns the bytes into entries, parse folds them into a list, and serialise
 * writes a list out again. parse, remember and mergeFrom all add through keep, which holds one
 * entry per issue, sorted by `written` with the oldest first, up to kMaxEntries. A stored position
 * may not suit the issue now open, so openPosition has positionFits check it before it changes the
 * navigation.
 */
#include "app/reading_positions.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "common/json_text.h"
#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "magazine/text_block.h"

namespace {

// Bounds the recursion of skipValue, so that a file of endless brackets cannot use up the stack.
constexpr int kMaxNesting = 16;

// Lower case only, since keys are compared byte for byte: the same digits in two cases would count
// as two issues.
bool isHexKey(std::string_view key) {
    return key.size() == 16 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A strict reader of the JSON the positions file holds; every step says
// whether the text went on as JSON must.
class PositionsJson {
  public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit PositionsJson(std::span<const uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

    // Entries are appended as they are read, so after a failure `entries` may hold those before
    // the fault; parse then discards them. Members other than "positions" are read past.
    bool read(std::vector<ReadingPositions::Entry>& entries, std::string& reason) {
        bool sawPositions = false;
        const bool ok = object([&](std::string_view key) {
            if (key != "positions") return skipValue(0);
            sawPositions = true;
            return array([&] {
                ReadingPositions::Entry entry;
                if (!readEntry(entry)) return false;
                entries.push_back(std::move(entry));
                return true;
            });
        });
        // Only blanks may follow the closing brace: a second object after it fails the whole file.
        skipBlanks();
        if (!ok || at_ != text_.size()) {
            reason = problem_.empty() ? "not JSON" : problem_;
            return false;
        }
        if (!sawPositions) {
            reason = "no \"positions\"";
            return false;
        }
        return true;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
    std::string problem_;

    // The first reason given stays, whatever is reported after it. The result is false in every
    // case, so a caller can return the call itself.
    bool fail(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Blanks are skipped here and in peek, so the grammar above needs no blank handling of its
    // own. On a mismatch the cursor stays at the unexpected character, ready for another try.
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool peek(char c) {
        skipBlanks();
        return at_ < text_.size() && text_[at_] == c;
    }

    // "{", then key : value pairs handed to `member` (which reads the value), "}".
    template <typename Member>
    bool object(Member&& member) {
        if (!take('{')) return fail("not JSON");
        if (take('}')) return true;
        // A comma obliges another key, so {"a": 1,} fails when string finds the brace.
        do {
            std::string key;
            if (!string(key) || !take(':')) return fail("not JSON");
            if (!member(std::string_view(key))) return false;
        } while (take(','));
        return take('}') || fail("not JSON");
    }

    // The message can name "positions" because read is the one caller; lists inside unknown
    // members go through skipValue.
    template <typename Element>
    bool array(Element&& element) {
        if (!take('[')) return fail("\"positions\" is not a list");
        if (take(']')) return true;
        do {
            if (!element()) return false;
        } while (take(','));
        return take(']') || fail("not JSON");
    }

    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // Without the cast, a platform with signed char would see UTF-8 bytes as negative and
            // refuse them as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            if (escaped == 'u') {
                // The length is tested first, so the iterators never pass the end of the text.
                if (at_ + 4 > text_.size() ||
                    !std::all_of(text_.begin() + static_cast<ptrdiff_t>(at_),
                                 text_.begin() + static_cast<ptrdiff_t>(at_ + 4), [](char h) {
                                     return std::isxdigit(static_cast<unsigned char>(h));
                                 })) {
                    return false;
                }
                at_ += 4;
                out += '?';  // no key or value of ours needs one
            } else if (std::string_view("\"\\/bfnrt").find(escaped) != std::string_view::npos) {
                out += escaped;
            } else {
                return false;
            }
        }
        return false;
    }

    // A JSON number; `whole` is set when it is a whole number from 0 to
    // ReadingPositions::kMaxWritten.
    bool number(std::optional<int64_t>& whole) {
        skipBlanks();
        const size_t start = at_;
        const auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        const bool negative = at_ < text_.size() && text_[at_] == '-';
        if (negative) ++at_;
        const size_t intStart = at_;
        if (!digits()) return false;
        const size_t intEnd = at_;
        bool fraction = false;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) return false;
            fraction = true;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return false;
            fraction = true;
        }
        whole.reset();
        // These are valid numbers but not usable ones, so the call succeeds with `whole` empty:
        // 1.0 or 1e3 can be skipped under an unknown key, yet is refused as a page.
        if (negative || fraction || intEnd - intStart > 16) return at_ > start;
        int64_t value = 0;  // 16 digits stay far below INT64_MAX
        for (size_t i = intStart; i < intEnd; ++i) value = value * 10 + (text_[i] - '0');
        if (value <= ReadingPositions::kMaxWritten) whole = value;
        return true;
    }

    // Reads past a value of any kind, so unknown members do not fail the file. From depth 0, a
    // number inside 16 nested lists passes and one inside 17 fails.
    bool skipValue(int depth) {
        if (depth > kMaxNesting) return fail("nested too deep");
        std::string ignored;
        if (peek('"')) return string(ignored) || fail("not JSON");
        if (peek('{')) {
            return object([&](std::string_view) { return skipValue(depth + 1); });
        }
        if (peek('[')) {
            if (!take('[')) return false;
            if (take(']')) return true;
            do {
                if (!skipValue(depth + 1)) return false;
            } while (take(','));
            return take(']') || fail("not JSON");
        }
        // The peeks above have skipped the blanks, so `at_` stands on the word itself. What
        // follows it is not looked at here: "truex" fails when the caller next expects a comma or
        // a bracket.
        for (const std::string_view word : {"true", "false", "null"}) {
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return true;
            }
        }
        std::optional<int64_t> ignoredNumber;
        return number(ignoredNumber) || fail("not JSON");
    }

    bool readEntry(ReadingPositions::Entry& entry) {
        bool hasKey = false, hasItem = false, hasPage = false, hasLine = false;
        if (!peek('{')) return fail("an entry is not an object");
        const bool ok = object([&](std::string_view name) {
            if (name == "issue") {
                if (!peek('"')) return fail("\"issue\" is not a string");
                if (!string(entry.issue)) return fail("not JSON");
                if (!isHexKey(entry.issue)) return fail("\"issue\" is not 16 hex digits");
                hasKey = true;
                return true;
            }
            const bool written = name == "written";
            int32_t* field = name == "item"   ? &entry.position.item
                             : name == "page" ? &entry.position.page
                             : name == "line" ? &entry.position.line
                                              : nullptr;
            // Neither a position field nor `written`: an unknown member, read past.
            if (!field && !written) return skipValue(1);
            // The limit is checked in 64 bits before the cast below, so 2147483648 is refused for
            // a page instead of wrapping.
            const int64_t largest = written ? ReadingPositions::kMaxWritten : INT32_MAX;
            std::optional<int64_t> value;
            if (!number(value)) return fail("\"" + std::string(name) + "\" is not a number");
            if (!value || *value > largest) {
                return fail("\"" + std::string(name) + "\" is not a whole number from 0 to " +
                            std::to_string(largest));
            }
            if (written) {
                entry.written = *value;
                return true;
            }
            *field = static_cast<int32_t>(*value);
            (name == "item" ? hasItem : name == "page" ? hasPage : hasLine) = true;
            return true;
        });
        if (!ok) return false;
        // `written` alone may be missing, since serialise leaves it out when it is not above zero.
        if (!hasKey || !hasItem || !hasPage || !hasLine) {
            return fail("an entry lacks \"issue\", \"item\", \"page\" or \"line\"");
        }
        return true;
    }
};

}  // namespace

// All or nothing: one bad entry rejects the file, with the reason in `reason`.
ReadingPositions::Parsed ReadingPositions::parse(std::span<const uint8_t> bytes) {
    Parsed parsed;
    if (static_cast<int64_t>(bytes.size()) > kMaxFileBytes) {
        parsed.reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return parsed;
    }
    std::vector<Entry> entries;
    if (!PositionsJson(bytes).read(entries, parsed.reason)) return parsed;
    ReadingPositions positions;
    for (Entry& entry : entries) {
        const auto kept = std::find_if(positions.entries_.begin(), positions.entries_.end(),
                                       [&](const Entry& e) { return e.issue == entry.issue; });
        // For an issue listed twice the larger `written` wins, and on a tie the later entry: 5
        // then 3 keeps the first, 5 then 5 the second.
        if (kept == positions.entries_.end() || kept->written <= entry.written) {
            positions.keep(std::move(entry));
        }
    }
    parsed.positions = std::move(positions);
    return parsed;
}

std::optional<ReadingPosition> ReadingPositions::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.issue == key) return entry.position;
    }
    return std::nullopt;
}

// Replaces the issue's entry whatever its `written`, even a larger one, unlike mergeFrom.
void ReadingPositions::remember(std::string_view key, const ReadingPosition& position,
                                int64_t written) {
    keep({std::string(key), position, written});
}

void ReadingPositions::mergeFrom(const ReadingPositions& other) {
    for (const Entry& theirs : other.entries_) {
        const auto ours = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.issue == theirs.issue; });
        // Strictly newer entries only, so a tie keeps ours and merging an equal list changes
        // nothing.
        if (ours == entries_.end() || ours->written < theirs.written) keep(theirs);
    }
}

void ReadingPositions::keep(Entry entry) {
    // The old entry goes first, because a new `written` may belong at another place.
    std::erase_if(entries_, [&](const Entry& e) { return e.issue == entry.issue; });
    // upper_bound needs the list sorted and places the entry after its equals: a new 4 put into 2,
    // 4, 9 gives 2, 4, 4 (new), 9.
    const auto place =
        std::upper_bound(entries_.begin(), entries_.end(), entry.written,
                         [](int64_t written, const Entry& e) { return written < e.written; });
    entries_.insert(place, std::move(entry));
    // The surplus is cut from the front, the oldest end. An entry older than all others in a full
    // list is therefore dropped as soon as it is inserted.
    if (entries_.size() > kMaxEntries) {
        entries_.erase(entries_.begin(),
                       entries_.begin() + static_cast<ptrdiff_t>(entries_.size() - kMaxEntries));
    }
}

std::string ReadingPositions::serialise() const {
    std::string text = "{\"positions\": [";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        text += i == 0 ? "\n  " : ",\n  ";
        text += "{\"issue\": " + jsonString(entry.issue) +
                ", \"item\": " + std::to_string(entry.position.item) +
                ", \"page\": " + std::to_string(entry.position.page) +
                ", \"line\": " + std::to_string(entry.position.line);
        // The reader takes no negative number and does not require this member, so it is written
        // only when above zero.
        if (entry.written > 0) text += ", \"written\": " + std::to_string(entry.written);
        text += "}";
    }
    // An empty list still writes its "positions" member, without which read would refuse the file.
    text += entries_.empty() ? "]}\n" : "\n]}\n";
    return text;
}

bool positionFits(Magazine& magazine, const ReadingPosition& position) {
    ContentsList& contents = *magazine.contents;
    // Item number 0 marks a line that leads nowhere. The line has to carry some item, not
    // necessarily the one in the position.
    if (position.line < 0 || position.line > contents.lineCount ||
        contents.itemNumber(position.line) == 0) {
        return false;
    }
    const int32_t item = position.item;
    if (item <= 0) return false;
    const Archive& archive = *magazine.archive;
    const int64_t slot = slot_map::itemSlot(item);
    // Range checked before the cast to the 32-bit slot number.
    if (slot < 0 || slot >= INT32_MAX) return false;
    const auto slotNumber = static_cast<int32_t>(slot);
    if (!archive.slotData(slotNumber) || archive.slotLength(slotNumber) <= 0) return false;
    // A picture has a single page, so there is no text to measure.
    if (slot_map::isPictureItem(item)) return position.page == 0;
    // Built only to count the lines: the last page follows from that count and the column height.
    TextBlock article(archive.slotData(slotNumber), archive.slotLength(slotNumber));
    const int32_t lastPage =
        page_layout::lastArticlePage(article.countLines(), magazine.linesPerColumn);
    return position.page >= 0 && position.page <= lastPage;
}

// Checks come before the first change, so on false the navigation and the frame are as they were.
bool openPosition(ReaderSession& session, const ReadingPosition& position) {
    if (position.item == 0 || !positionFits(session.magazine, position)) return false;
    Navigation& navigation = session.navigation;
    openItem(session.magazine, navigation, position.item);
    // Set after openItem, so the stored page and line replace whatever it left there.
    navigation.articlePage = position.page;
    navigation.selectedLine = position.line;
    const int32_t perColumn = session.magazine.linesPerColumn;
    if (perColumn > 0) navigation.contentsPage = position.line / (2 * perColumn);
    session.frame.redraw = true;
    // While the help is up its mode stays; Reader takes the new screen's mode from the navigation
    // when the help closes.
    if (session.frame.mode != VisibleMode::Help) session.frame.mode = visibleMode(navigation.state);
    return true;
}

// The first line wins when several carry the item. Asked for 0, it would find the first line
// without one.
std::optional<int32_t> contentsLineOf(Magazine& magazine, int32_t item) {
    ContentsList& contents = *magazine.contents;
    for (int32_t line = 0; line < contents.lineCount; ++line) {
        if (contents.itemNumber(line) == item) return line;
    }
    return std::nullopt;
}
