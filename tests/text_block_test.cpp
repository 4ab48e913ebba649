/*
 * Checks how TextBlock splits a block into lines and how ContentsList finds item numbers in them.
 * Most tests place the block in a Storage, read lines through the class under test, then compare
 * the storage with what it should hold, because reading may rewrite bytes in place. lineOf adds
 * its own checks on the output buffer to each TextBlock read. The block must outlive the object
 * that reads it, so Storage is declared first.
 */
#include "magazine/text_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "magazine/contents_list.h"

namespace {

using namespace std::string_literals;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The block's bytes followed by bytes that lie outside it: a reader that runs
// past `length` sees the CR LF and "Z" and gives itself away.
struct Storage {
    explicit Storage(const std::string& block) : bytes(block + "\r\nZ"s), length(block.size()) {}
    // The pointer leads into `bytes` itself, so whatever a reader rewrites shows up in block()
    // afterwards.
    uint8_t* data() { return reinterpret_cast<uint8_t*>(bytes.data()); }
    int32_t size() const { return static_cast<int32_t>(length); }
    std::string block() const { return bytes.substr(0, length); }

    std::string bytes;
    size_t length;
};

std::string lineOf(TextBlock& block, int32_t line, int32_t bufferSize = 200) {
    // The filler is not zero, so a byte that getLine leaves alone fails the check below.
    std::vector<char> buffer(static_cast<size_t>(bufferSize), '\x55');
    block.getLine(line, buffer.data(), bufferSize);
    // The whole buffer is cleared, not just terminated.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    EXPECT_NE(end, buffer.end()) << "line " << line << " is not terminated";
    EXPECT_TRUE(std::all_of(end, buffer.end(), [](char c) { return c == 0; })) << "line " << line;
    return std::string(buffer.begin(), end);
}

}  // namespace

TEST(TextBlock, LineStructure) {
    struct Case {
        const char* name;
        std::string block;
        uint8_t flags;
        int32_t count;
        std::map<int32_t, std::string> lines;
    };
    const std::vector<Case> cases = {
        {"two lines", "A\r\nB", 3, 1, {{-3, "A"}, {0, "A"}, {1, "B"}, {2, ""}}},
        {"ends with CR LF", "A\r\n", 3, 1, {{0, "A"}, {1, ""}}},
        {"only line breaks", "\r\n\r\n", 3, 2, {{0, ""}, {1, ""}, {2, ""}, {3, ""}}},
        {"lone CR inside a line", "A\rB\r\n", 3, 1, {{0, "A\rB"}, {1, ""}}},
        {"LF line ends only", "one\ntwo\n", 1, 0, {{0, ""}, {1, ""}}},
        {"CR line ends only", "one\rtwo\r", 2, 0, {{0, ""}}},
        {"CR and LF never adjacent", "A\rB\nC", 3, 0, {{0, "A\rB\nC"}, {1, ""}}},
        {"LF before CR", "A\n\rB", 3, 0, {{0, "A\n\rB"}}},
        {"last byte CR, its LF outside", "A\r\nB\r", 3, 1, {{1, "B\r"}, {2, ""}}},
        {"plain text", "ABC", 0, 0, {{0, ""}}},
        {"empty block", "", 0, 0, {{0, ""}, {1, ""}, {-1, ""}}},
        {"far line numbers", "A\r\nB\r\nC", 3, 2, {{2, "C"}, {3, ""}, {kMax, ""}, {kMin, "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage storage(c.block);
        TextBlock block(storage.data(), storage.size());
        EXPECT_EQ(block.flags, c.flags);
        EXPECT_EQ(block.countLines(), c.count);
        for (const auto& [line, expected] : c.lines)
            EXPECT_EQ(lineOf(block, line), expected) << line;
        // None of these blocks contains a NUL, so reading has nothing to replace.
        EXPECT_EQ(storage.block(), c.block) << "reading changed bytes";
    }
}

TEST(TextBlock, MissingOrNegativeLengthBlockIsEmpty) {
    std::string bytes = "A\r\nB\r\n";
    TextBlock missing(nullptr, 0);
    TextBlock negative(reinterpret_cast<uint8_t*>(bytes.data()), -4);
    for (TextBlock* block : {&missing, &negative}) {
        EXPECT_EQ(block->flags, 0);
        EXPECT_EQ(block->countLines(), 0);
        EXPECT_EQ(lineOf(*block, 0), "");
        EXPECT_EQ(lineOf(*block, 1), "");
    }
}

// Reading a line turns its NUL bytes into spaces in the block itself, along the
// whole line even where the buffer is too short to take it, and nowhere else.
TEST(TextBlock, NulBytesBecomeSpacesInPlace) {
    const std::string longLine =
        "x\0"s + std::string(250, 'y') + "\0"s + std::string(46, 'z') + "\0"s;
    // The s suffix keeps the NULs in the literals. The parts add up to 2 + 250 + 1 + 46 + 1 = 300,
    // with NULs at 1, 252 and 299.
    ASSERT_EQ(longLine.size(), 300u);
    struct Case {
        const char* name;
        std::string block;
        int32_t line;
        int32_t bufferSize;
        std::string expectedLine;
        std::string blockAfter;
    };
    // A 256-byte buffer takes 255 characters of the long line: 2 + 250 + 1 leaves room for two of
    // the 46 z's. The NUL at 299 lies far past that cut and must still become a space. NULs in the
    // lines before and after stay, which shows that only the requested line is rewritten.
    const std::vector<Case> cases = {
        {"NUL inside a line", "A\0B\r\nC\0"s, 0, 200, "A B", "A B\r\nC\0"s},
        {"last line", "A\0B\r\nC\0"s, 1, 200, "C ", "A\0B\r\nC "s},
        {"line beyond the last changes nothing", "A\0\r\n\0"s, 2, 200, "", "A\0\r\n\0"s},
        {"300 characters into 256 bytes", "h\0\r\n"s + longLine + "\r\n\0"s, 1, 256,
         "x " + std::string(250, 'y') + " " + std::string(2, 'z'),
         "h\0\r\n"s + "x " + std::string(250, 'y') + " " + std::string(46, 'z') + " \r\n\0"s},
        {"one-byte buffer still rewrites the line", "\0\0\r\n\0"s, 0, 1, "", "  \r\n\0"s},
        {"without line breaks nothing is read", "A\0B\n"s, 0, 200, "", "A\0B\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage storage(c.block);
        TextBlock block(storage.data(), storage.size());
        EXPECT_EQ(lineOf(block, c.line, c.bufferSize), c.expectedLine);
        EXPECT_EQ(storage.block(), c.blockAfter);
        // The first read has already replaced the NULs, so a repeat must give the same text.
        EXPECT_EQ(lineOf(block, c.line, c.bufferSize), c.expectedLine) << "second read";
    }
}

TEST(TextBlock, LongLineIsCutToTheBuffer) {
    Storage storage(std::string(300, 'a') + "\r\nb");
    TextBlock block(storage.data(), storage.size());
    EXPECT_EQ(lineOf(block, 0, 256), std::string(255, 'a'));
    EXPECT_EQ(lineOf(block, 0, 200), std::string(199, 'a'));
    EXPECT_EQ(lineOf(block, 1, 256), "b");
}

// The number is read from column 40 on, after skipping blanks, and anything else there gives 0. A
// number straddling that column loses its front: 38 dots and "123" leave only the 3.
TEST(ContentsList, ItemNumber) {
    const std::string label(40, '.');
    struct Case {
        const char* name;
        std::string line;
        int32_t item;
    };
    // In the case cut at 255 characters, 40 + 214 puts the 1 at column 254 and the 2 at column
    // 255, so only the 1 is read. Values outside the 32-bit range stop at its nearest end instead
    // of wrapping.
    const std::vector<Case> cases = {
        {"39 characters", std::string(39, '.'), 0},
        {"40 characters", label, 0},
        {"two spaces and 12", label + "  12", 12},
        {"digit at column 39 only", std::string(39, '.') + "5", 0},
        {"number straddling column 40", std::string(38, '.') + "123", 3},
        {"x12", label + "x12", 0},
        {"minus 7", label + "-7", -7},
        {"plus 7", label + "+7", 7},
        {"sign then space", label + "- 7", 0},
        {"501 and a word", label + "501 Pictures", 501},
        {"tab before the number", label + "\t33", 33},
        {"NUL at column 40 reads as a space", label + "\0"s + "12", 12},
        {"digits cut at 255 characters", label + std::string(214, ' ') + "12", 1},
        {"largest 32-bit", label + "2147483647", kMax},
        {"one above saturates", label + "2147483648", kMax},
        {"far above saturates", label + "99999999999999999999", kMax},
        {"smallest 32-bit", label + "-2147483648", kMin},
        {"far below saturates", label + "-99999999999999999999", kMin},
        {"leading zeros", label + "0042", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Once as a middle line and once as the text after the last line break.
        for (const std::string& block : {"head\r\n" + c.line + "\r\ntail", "head\r\n" + c.line}) {
            Storage storage(block);
            ContentsList contents(storage.data(), storage.size());
            EXPECT_EQ(contents.itemNumber(1), c.item);
        }
    }
}

TEST(ContentsList, LinesOutOfRangeNameNoItemAndChangeNothing) {
    const std::string line = std::string(40, '.') + "\0"s + "5";
    const std::string text = line + "\r\n" + line;  // NULs show whether a line was read
    Storage storage(text);
    ContentsList contents(storage.data(), storage.size());
    ASSERT_EQ(contents.lineCount, 1);
    for (int32_t outside : {-1, 2, kMin, kMax}) {
        EXPECT_EQ(contents.itemNumber(outside), 0) << outside;
    }
    EXPECT_EQ(storage.block(), text);

    EXPECT_EQ(contents.itemNumber(1), 5);
    EXPECT_EQ(storage.block(), line + "\r\n" + std::string(40, '.') + " 5");
}

TEST(ContentsList, TitleLineIsTheLastLineOfTheItemBelowTheLineCount) {
    const std::string label(40, '.');
    // Lines 0 to 4 count; the text after the last CR LF (line 5) titles nothing.
    const std::string text =
        "head\r\n" + label + "6\r\n" + label + "7\r\n" + label + "6\r\nplain\r\n" + label + "8";
    Storage storage(text);
    ContentsList contents(storage.data(), storage.size());
    ASSERT_EQ(contents.lineCount, 5);
    for (const auto& [item, line] : std::vector<std::pair<int32_t, int32_t>>{
             {6, 3}, {7, 2}, {8, 0}, {9, 0}, {kMax, 0}, {kMin, 0}, {0, 4}}) {
        EXPECT_EQ(contents.titleLine(item), line) << item;
    }
}

// The lines are read on the first question only: a contents of a million lines
// and one item, asked on every draw of an article, would take seconds a key.
TEST(ContentsList, TitleLinesAreReadOnce) {
    const std::string label(40, '.');
    std::string text = label + "6\r\n";
    for (int n = 0; n < 1000000; ++n) text += "\r\n";
    text += label + "7\r\n";
    Storage storage(text);
    ContentsList contents(storage.data(), storage.size());
    EXPECT_EQ(contents.titleLine(6), 0);
    EXPECT_EQ(contents.titleLine(7), 1000001);
    // A line that names item 6 now, written behind the list's back, is not read.
    storage.bytes[text.size() - 3] = '6';
    EXPECT_EQ(contents.itemNumber(1000001), 6);
    EXPECT_EQ(contents.titleLine(6), 0);
    EXPECT_EQ(contents.titleLine(7), 1000001);
}

TEST(ContentsList, MissingContentsHasNoItems) {
    ContentsList contents(nullptr, 0);
    EXPECT_EQ(contents.lineCount, 0);
    EXPECT_EQ(contents.itemNumber(0), 0);
}
