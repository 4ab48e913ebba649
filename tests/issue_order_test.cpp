// The shelf's order, the content keys positions are kept under, and the
// positions file in every form it may be found in.
#include "magazine/issue_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/reading_positions.h"
#include "common/content_key.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"
#include "magazine/ripper.h"
#include "support/fixtures.h"
#include "support/reader_fixture.h"

using namespace fixtures;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The spacing matches what serialise() writes. Keep it: the refusal cases below find `"page": 0`
// and `"line": 0` in this text and replace exactly nine characters.
std::string positionsEntry(const std::string& key, int item, int page, int line) {
    return "{\"issue\": \"" + key + "\", \"item\": " + std::to_string(item) +
           ", \"page\": " + std::to_string(page) + ", \"line\": " + std::to_string(line) + "}";
}

// An entry as positionsEntry makes it, with "written": `time` added.
std::string withTime(const std::string& entry, const std::string& time) {
    // Drops the closing brace and adds it again after the new field. The time is a string so that
    // tests can also pass values that are no valid time, such as a quoted date.
    return entry.substr(0, entry.size() - 1) + ", \"written\": " + time + "}";
}

TEST(IssueOrder, TheTitleIsTheReadersWithoutItsLineEnd) {
    fixtures::Issue issue;
    issue.title = fixtures::text("Zephyrine 12. Tavasz\r\n");
    const fixtures::Bytes image = issue.build();
    Archive archive(std::make_unique<Ripper>(image));
    EXPECT_EQ(issueTitle(archive), "Zephyrine 12. Tavasz");
    // Bytes that cannot be read as an issue give an empty title, not a failure.
    const std::vector<uint8_t> none = fixtures::text("no issue");
    EXPECT_EQ(issueTitle(Archive(std::make_unique<Ripper>(none))), "");
}

}  // namespace

// Leading zeros do not count, so "007" is 7, and a later number is ignored, so "1999 party edition
// 4." gives 1999. A title without digits gives no number, which is distinct from 0. Of the
// 23-digit number only the first 18 digits are kept, which fit in an int64_t.
TEST(IssueOrder, TitleNumbersAreTheFirstRunOfDigits) {
    const struct {
        const char* title;
        std::optional<int64_t> number;
    } cases[] = {
        {"Zephyrine 12.", 12}, {"Zephyrine 007. - special", 7},
        {"ZEPHYRINE 3", 3},    {"Summer 1999 party edition 4.", 1999},
        {"Zephyrine 0.", 0},   {"Zephyrine", std::nullopt},
        {"", std::nullopt},    {"Zephyrine 12345678901234567890123.", 123456789012345678},
    };
    for (const auto& c : cases) EXPECT_EQ(titleNumber(c.title), c.number) << c.title;
}

// Runs of digits compare by value and letters without regard to case. Names that are still equal
// need a tie-break to keep the order definite: "zp1" goes before "zp01", and "ZP5" before "zp5". A
// name is never less than itself, as sorting requires. The last pair holds numbers too large for
// 64 bits, so the comparison must not depend on converting them to an integer.
TEST(IssueOrder, NamesCompareInNaturalOrder) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"zp2.exe", "zp10.exe", true},
        {"zp10.exe", "zp2.exe", false},
        {"ZP02.EXE", "zp3.exe", true},
        {"zp3.exe", "ZP02.EXE", false},
        {"zp1.exe", "zp01.exe", true},
        {"zp01.exe", "zp1.exe", false},
        {"zpa.exe", "ZPB.exe", true},
        {"ZP5.exe", "zp5.exe", true},
        {"zp5.exe", "zp5.exe", false},
        {"zp.exe", "zp1.exe", true},
        {"zp9.exe", "zpa.exe", true},
        {"zp99999999999999999999.exe", "zp100000000000000000000.exe", true},
    };
    for (const auto& c : cases) EXPECT_EQ(naturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(IssueOrder, NumberedIssuesFirstByNumberThenTheRestByName) {
    const std::vector<IssueOrderKey> keys = {
        {std::nullopt, "zp10.exe"},
        {12, "zp01.exe"},
        {2, "zp99.exe"},
        {std::nullopt, "zp2.exe"},
        {12, "a.exe"},
        {3, "zp3.exe"},
        {2, "zp7.exe"},
    };
    // The result lists indices into `keys`, not the keys themselves. Both issues numbered 2 come
    // first, zp7 (6) before zp99 (2), then number 3 (5), then the two numbered 12, a.exe (4)
    // before zp01 (1). The unnumbered ones end the list, zp2 (3) before zp10 (0).
    EXPECT_EQ(sortIssues(keys), (std::vector<size_t>{6, 2, 5, 4, 1, 3, 0}));
    EXPECT_TRUE(sortIssues({}).empty());
}

TEST(ContentKey, IsTheFnv1aHashOfTheBytesInHex) {
    const struct {
        std::string bytes;
        const char* key;
    } cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},
        {"foobar", "85944171f73967e8"},
    };
    // The keys are 16 lowercase hex digits, the form that the positions file demands. Empty input
    // gives the hash's starting value.
    for (const auto& c : cases) EXPECT_EQ(contentKey(bytesOf(c.bytes)), c.key) << c.bytes;
    // One byte changed anywhere is another issue.
    const Bytes issue = readerIssue().build();
    Bytes changed = issue;
    // Flips a single bit in the middle and leaves the length alone, so the key has to depend on
    // the content and not just on the size or the ends.
    changed[changed.size() / 2] ^= 1;
    EXPECT_NE(contentKey(issue), contentKey(changed));
    EXPECT_EQ(contentKey(issue), contentKey(Bytes(issue)));
}

// Entries are kept in order of time, not of the calls. Remembering aa again replaces its entry and
// moves it to the end, while cc, remembered last but with time 0, goes to the front. A time of 0
// is written by leaving "written" out, and reading the text back must give the same text again.
TEST(ReadingPositions, ReadsWhatItWritesNewestLast) {
    ReadingPositions positions;
    positions.remember("00000000000000aa", {7, 2, 3}, 1000);
    positions.remember("00000000000000bb", {501, 0, 5}, 2000);
    positions.remember("00000000000000aa", {8, 0, 4}, 3000);  // read again: now the newest
    positions.remember("00000000000000cc", {6, 0, 1}, 0);     // no time: the oldest
    const std::string text = positions.serialise();
    EXPECT_EQ(text,
              "{\"positions\": [\n"
              "  {\"issue\": \"00000000000000cc\", \"item\": 6, \"page\": 0, \"line\": 1},\n"
              "  {\"issue\": \"00000000000000bb\", \"item\": 501, \"page\": 0, \"line\": 5, "
              "\"written\": 2000},\n"
              "  {\"issue\": \"00000000000000aa\", \"item\": 8, \"page\": 0, \"line\": 4, "
              "\"written\": 3000}\n"
              "]}\n");
    const ReadingPositions::Parsed parsed = ReadingPositions::parse(bytesOf(text));
    ASSERT_TRUE(parsed.positions) << parsed.reason;
    EXPECT_EQ(parsed.positions->serialise(), text);
    EXPECT_EQ(parsed.positions->find("00000000000000aa"), (ReadingPosition{8, 0, 4}));
    EXPECT_FALSE(parsed.positions->find("00000000000000dd"));
    ASSERT_TRUE(parsed.positions->newest());
    EXPECT_EQ(*parsed.positions->newest(),
              (ReadingPositions::Entry{"00000000000000aa", {8, 0, 4}, 3000}));
    EXPECT_FALSE(ReadingPositions().newest());
}

TEST(ReadingPositions, FilesWithoutTimesReadInTheirOrderBehindEveryTimedEntry) {
    const std::string a = "00000000000000aa", b = "00000000000000bb", c = "00000000000000cc";
    // Written before entries had times, then one entry written since.
    const std::string text = "{\"positions\": [" + positionsEntry(a, 6, 0, 1) + ", " +
                             positionsEntry(b, 7, 1, 2) + ", " + positionsEntry(a, 8, 0, 4) + ", " +
                             withTime(positionsEntry(c, 9, 0, 5), "5") + ", " +
                             positionsEntry(b, 6, 0, 1) + "]}";
    const ReadingPositions::Parsed parsed = ReadingPositions::parse(bytesOf(text));
    ASSERT_TRUE(parsed.positions) << parsed.reason;
    // a named twice without times: the later; b's timeless second entry loses
    // nothing to a timed one, and c, the only timed entry, is the newest.
    std::vector<std::string> order;
    for (const ReadingPositions::Entry& entry : parsed.positions->entries()) {
        order.push_back(entry.issue);
    }
    // Although b's second entry stands after c in the file, c comes last because it alone has a
    // time.
    EXPECT_EQ(order, (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(parsed.positions->find(a), (ReadingPosition{8, 0, 4}));
    EXPECT_EQ(parsed.positions->find(b), (ReadingPosition{6, 0, 1}));
    // newest() gives the last entry in this order, so a timed entry wins over untimed ones
    // wherever it stood in the file.
    EXPECT_EQ(parsed.positions->newest()->issue, c);
}

TEST(ReadingPositions, MergeKeepsTheNewerEntryOfEachIssue) {
    const std::string a = "00000000000000aa", b = "00000000000000bb", c = "00000000000000cc",
                      d = "00000000000000dd";
    ReadingPositions ours;
    ours.remember(a, {6, 0, 1}, 0);    // no time: loses to any
    ours.remember(b, {7, 1, 2}, 300);  // newer than theirs
    ours.remember(c, {8, 0, 4}, 200);  // the same time: ours stays
    ReadingPositions theirs;
    theirs.remember(a, {9, 0, 5}, 100);
    theirs.remember(b, {7, 0, 2}, 250);
    theirs.remember(c, {8, 2, 4}, 200);
    theirs.remember(d, {6, 0, 1}, 400);  // only theirs
    ours.mergeFrom(theirs);
    // The merged list is again sorted by time, 100 to 400, and holds each issue once. For c the
    // times are equal and the position {8, 0, 4} shows that ours was kept, so merging the same
    // file twice changes nothing.
    std::vector<ReadingPositions::Entry> expected = {
        {a, {9, 0, 5}, 100}, {c, {8, 0, 4}, 200}, {b, {7, 1, 2}, 300}, {d, {6, 0, 1}, 400}};
    EXPECT_EQ(std::vector<ReadingPositions::Entry>(ours.entries().begin(), ours.entries().end()),
              expected);
}

TEST(ReadingPositions, KeepsTheNewestThousand) {
    ReadingPositions positions;
    for (int i = 0; i < 1005; ++i) {
        // Sixteen hex digits and the terminating null.
        char key[17];
        std::snprintf(key, sizeof key, "%016x", i);
        // Times start at 1, because 0 would mean that the entry has no time.
        positions.remember(key, {i + 1, 0, 0}, i + 1);
    }
    EXPECT_EQ(positions.size(), ReadingPositions::kMaxEntries);
    // Of 1005 entries the five oldest, keys 0 to 4, are dropped. Key 5 is the oldest one left, and
    // its item is 5 + 1 = 6.
    EXPECT_FALSE(positions.find("0000000000000004"));
    EXPECT_EQ(positions.find("0000000000000005"), (ReadingPosition{6, 0, 0}));
    // A file holding more than that (written by hand, or by another version) loses its oldest.
    std::string text = "{\"positions\": [";
    for (int i = 0; i < 1002; ++i) {
        char key[17];
        std::snprintf(key, sizeof key, "%016x", i);
        // These entries have no times, so their order in the file decides their age: of 1002, the
        // first two, keys 0 and 1, go.
        text += (i ? "," : "") + positionsEntry(key, 1, 0, i);
    }
    text += "]}";
    const ReadingPositions::Parsed parsed = ReadingPositions::parse(bytesOf(text));
    ASSERT_TRUE(parsed.positions) << parsed.reason;
    EXPECT_EQ(parsed.positions->size(), ReadingPositions::kMaxEntries);
    EXPECT_FALSE(parsed.positions->find("0000000000000001"));
    EXPECT_TRUE(parsed.positions->find("0000000000000002"));
}

TEST(ReadingPositions, RefusesEveryFileThatIsNotOneOfOurs) {
    const std::string key = "0123456789abcdef";
    const std::string good = positionsEntry(key, 7, 1, 2);
    // An empty reason marks a file that must be accepted. Such cases stand beside refused ones to
    // fix the limits: a line of 2147483647 is the largest an int holds and one more is refused,
    // and "written" may go up to 2^53 - 1, below which a double holds whole numbers exactly.
    // Unknown keys are allowed, but nesting that is too deep is refused even inside them.
    const struct {
        std::string text;
        const char* reason;  // a part of it
    } cases[] = {
        {"", "not JSON"},
        {"   \n", "not JSON"},
        {"positions", "not JSON"},
        {"{\"positions\": [" + good + "]", "not JSON"},
        {"{\"positions\": [" + good + "]} trailing", "not JSON"},
        {"[" + good + "]", "not JSON"},
        {"{}", "no \"positions\""},
        {"{\"positions\": {}}", "not a list"},
        {"{\"positions\": [7]}", "not an object"},
        {"{\"positions\": [{\"issue\": 12, \"item\": 7, \"page\": 0, \"line\": 0}]}",
         "not a string"},
        {"{\"positions\": [" + positionsEntry("0123", 7, 0, 0) + "]}", "16 hex digits"},
        {"{\"positions\": [" + positionsEntry("0123456789ABCDEF", 7, 0, 0) + "]}", "16 hex digits"},
        {"{\"positions\": [{\"issue\": \"" + key +
             "\", \"item\": \"7\", \"page\": 0, \"line\": 0}]}",
         "\"item\" is not a number"},
        {"{\"positions\": [" + positionsEntry(key, -1, 0, 0) + "]}",
         "\"item\" is not a whole number"},
        {"{\"positions\": [" +
             positionsEntry(key, 7, 0, 0)
                 .replace(positionsEntry(key, 7, 0, 0).find("\"page\": 0"), 9, "\"page\": 1.5") +
             "]}",
         "\"page\" is not a whole number"},
        {"{\"positions\": [" + positionsEntry(key, 7, 0, 2147483647) + "]}", ""},
        {"{\"positions\": [" +
             positionsEntry(key, 7, 0, 0)
                 .replace(positionsEntry(key, 7, 0, 0).find("\"line\": 0"), 9,
                          "\"line\": 2147483648") +
             "]}",
         "\"line\" is not a whole number"},
        {"{\"positions\": [{\"issue\": \"" + key + "\", \"item\": 7}]}", "lacks"},
        {"{\"positions\": [" + withTime(good, "9007199254740991") + "]}", ""},
        {"{\"positions\": [" + withTime(good, "9007199254740992") + "]}",
         "\"written\" is not a whole number from 0 to 9007199254740991"},
        {"{\"positions\": [" + withTime(good, "-1") + "]}", "\"written\" is not a whole number"},
        {"{\"positions\": [" + withTime(good, "\"2024-05-01\"") + "]}",
         "\"written\" is not a number"},
        {"{\"positions\": []," + std::string(20, '[') + std::string(20, ']') + "}", "not JSON"},
        {"{\"other\": " + std::string(100, '[') + std::string(100, ']') + ", \"positions\": []}",
         "nested too deep"},
        {"{\"positions\": [], \"note\": \"caf\\u00e9\", \"n\": [1, -2.5e3, true, null]}", ""},
    };
    for (const auto& c : cases) {
        const ReadingPositions::Parsed parsed = ReadingPositions::parse(bytesOf(c.text));
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(parsed.positions) << c.text << ": " << parsed.reason;
            continue;
        }
        EXPECT_FALSE(parsed.positions) << c.text;
        // Only part of the message is compared, so its wording may grow around these words.
        EXPECT_NE(parsed.reason.find(c.reason), std::string::npos)
            << c.text << " gave: " << parsed.reason;
    }
    // A huge file is refused before it is read as JSON.
    const std::string huge = "{\"positions\": [" + std::string(2 << 20, ' ') + "]}";
    EXPECT_NE(ReadingPositions::parse(bytesOf(huge)).reason.find("larger than"), std::string::npos);
}

TEST(ReadingPositions, OnlyPositionsTheIssueHoldsFit) {
    // readerIssue: contents lines 1, 2 and 4 name articles 6, 7 and 8; article 7
    // has 50 lines (pages 0 to 2 at 21 lines a page).
    Issue issue = readerIssue();
    // Lets the cases tell a slot that exists but holds nothing (11) from one past the end (12);
    // neither can be reopened.
    issue.extra.push_back(Bytes{});  // slot 11: empty
    Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(issue.build())));
    const struct {
        ReadingPosition position;
        bool fits;
    } cases[] = {
        {{7, 0, 2}, true},    {{7, 2, 2}, true},   {{7, 3, 2}, false},  {{7, -1, 2}, false},
        {{6, 0, 1}, true},    {{6, 0, 4}, true},   {{6, 0, 0}, false},  {{6, 0, 3}, false},
        {{6, 0, 99}, false},  {{6, 0, -1}, false}, {{0, 0, 1}, false},  {{-7, 0, 1}, false},
        {{11, 0, 1}, false},  {{12, 0, 1}, false}, {{509, 0, 1}, true}, {{509, 1, 1}, false},
        {{900, 0, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(positionFits(magazine, c.position), c.fits)
            << c.position.item << "/" << c.position.page << "/" << c.position.line;
    }
}
