// The shelf order of issues: by the number in the title, then natural file names.
#include "magazine/issue_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "magazine/archive.h"
#include "magazine/ripper.h"
#include "support/fixtures.h"

namespace {

TEST(IssueOrder, ShelfOrderIsByTitleNumberThenNaturalFileName) {
    // The expected order; every shuffle of it sorts back to it.
    const std::vector<ShelfKey> shelf = {
        {"Zephyrine 2.", "zp10.exe"},  // 2 comes before 12 whatever the names
        {"Zephyrine 12.", "zp02.exe"},
        {"Zephyrine 12.", "zp2b.exe"},  // the same number: by name, "02" = "2"
        {"Zephyrine 12.", "ZP10.EXE"},  // 2 before 10, case ignored
        {"Zephyrine 12.", "zp10.exe"},  // equal but for case: bytes decide
        {"Zephyrine 012 special", "zp11.exe"},
        {"Zephyrine 99999999999999999999999.", "zp0.exe"},  // too long: the largest
        {"Special edition", "zp1.exe"},                     // no number: after all that have one
        {"Special edition", "zp2.exe"},
        {"", "zp10.exe"},                   // natural: 2 before 10
        {"Special edition", "zp10/a.exe"},  // a path inside an archive is a name too
    };
    // The last three: no number, so by name alone: zp1, zp2, zp10, zp10/a.
    std::vector<ShelfKey> expected = shelf;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<ShelfKey> shuffled = shelf;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::sort(shuffled.begin(), shuffled.end(), shelfBefore);
        for (size_t i = 0; i < shelf.size(); ++i) {
            EXPECT_EQ(shuffled[i].title + "|" + shuffled[i].fileName,
                      expected[i].title + "|" + expected[i].fileName)
                << "place " << i;
        }
    }
}

TEST(IssueOrder, TitleNumberAndNaturalNames) {
    struct NumberCase {
        const char* title;
        std::optional<uint64_t> number;
    };
    for (const NumberCase& c : std::initializer_list<NumberCase>{
             {"Zephyrine 12.", 12},
             {"Zephyrine 7. Demo", 7},
             {"ZP 2000 3", 2000},  // the first run of digits
             {"No number", std::nullopt},
             {"", std::nullopt},
             {"18446744073709551615", UINT64_MAX},
             {"18446744073709551616", UINT64_MAX},
         }) {
        EXPECT_EQ(titleNumber(c.title), c.number) << c.title;
    }
    struct LessCase {
        const char* a;
        const char* b;
        bool less;
    };
    for (const LessCase& c : std::initializer_list<LessCase>{
             {"zp2.exe", "zp10.exe", true},
             {"zp10.exe", "zp2.exe", false},
             {"zp02.exe", "zp2.exe", true},  // equal as numbers: bytes decide
             {"ZP3.EXE", "zp4.exe", true},
             {"zp.exe", "zp0.exe", true},  // "." (0x2E) before "0"
             {"a", "ab", true},
             {"zp5", "zp5", false},
         }) {
        EXPECT_EQ(naturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

TEST(IssueOrder, TheTitleIsTheReadersWithoutItsLineEnd) {
    fixtures::Issue issue;
    issue.title = fixtures::text("Zephyrine 12. Tavasz\r\n");
    const fixtures::Bytes image = issue.build();
    Archive archive(std::make_unique<Ripper>(image));
    EXPECT_EQ(issueTitle(archive), "Zephyrine 12. Tavasz");
    const std::vector<uint8_t> none = fixtures::text("no issue");
    EXPECT_EQ(issueTitle(Archive(std::make_unique<Ripper>(none))), "");
}

}  // namespace
