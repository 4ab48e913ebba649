/*
 * Checks how the end of an argument text picks a message from the keyword table, and how separate
 * arguments are joined into such a text. The parameterised cases go through matchKeyword, and the
 * table test walks g_keywordMessages itself and feeds its later keywords back through the same
 * lookup.
 */
#include "app/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeywordCase {
    const char* arguments;
    const char* message;  // null: no row matches and the reader starts
};

class KeywordMatch : public testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordMatch, AnswersTheEndOfTheArgumentText) {
    const KeywordCase& c = GetParam();
    const KeywordMessage* row = matchKeyword(c.arguments);
    if (!c.message) {
        // The keyword is streamed only when the expectation fails, which is when row is not null,
        // so a null row is not dereferenced here.
        EXPECT_EQ(row, nullptr) << row->keyword;
    } else {
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeywordMatch,
    testing::Values(KeywordCase{"", nullptr}, KeywordCase{"/help", "Type /h for real help!!"},
                    KeywordCase{"whatever comes first/help", "Type /h for real help!!"},
                    KeywordCase{"/HELP", nullptr}, KeywordCase{"/help ", nullptr},
                    KeywordCase{"/S.O.S.", "Type /ireallyneedhelp for the ultimate help!!!!"},
                    KeywordCase{"/s.o.s.", nullptr}, KeywordCase{"/?", "Type /help for help!"},
                    KeywordCase{"/h", "Type /S.O.S. for real-real help!!!"},
                    KeywordCase{"OPALUX tulp", "You're a bunch of coolnezs!"}));

TEST(KeywordTable, HasTheHelpChainAndSixteenGreetings) {
    int rows = 0;
    while (g_keywordMessages[rows].keyword) ++rows;
    // The walk above ends at the row with a null keyword; a wrong count stops the test before the
    // loop below indexes by kKeywordRows.
    ASSERT_EQ(rows, kKeywordRows);
    EXPECT_STREQ(g_keywordMessages[0].keyword, "/segg");
    EXPECT_STREQ(g_keywordMessages[6].keyword, "tulp");

    int hyphenated = 0;
    for (int i = 7; i < kKeywordRows; ++i) {
        const std::string keyword = g_keywordMessages[i].keyword;
        const std::string message = g_keywordMessages[i].message;
        SCOPED_TRACE(keyword);
        for (char c : keyword) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-');
        hyphenated += keyword.find('-') != std::string::npos;
        EXPECT_LE(message.size(), 76u);
        EXPECT_EQ(message.find('\n'), std::string::npos);
        // Every greeting must be reachable: no earlier keyword may end it.
        EXPECT_EQ(matchKeyword(keyword), &g_keywordMessages[i]);
    }
    EXPECT_EQ(hyphenated, 1);
}

TEST(ArgumentText, JoinsTheArgumentsWithSingleBlanks) {
    const char* none[] = {""};
    // C++ has no arrays of length zero, so an empty span over one element stands for no arguments.
    EXPECT_EQ(argumentText(std::span(none, 0)), "");
    const char* some[] = {"OPALUX", "", "tulp"};
    // The empty argument still gets its separator, hence two blanks between the words.
    EXPECT_EQ(argumentText(some), "OPALUX  tulp");
}

}  // namespace
