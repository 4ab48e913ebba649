// The one voice: positional messages, the catalogue's lookup hook, and the
// diagnostics sink that names the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "app/shelf.h"
#include "common/diagnostics.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"

TEST(MessageFormat, ArgumentsGoWhereTheirNumbersSay) {
    struct Case {
        const char* pattern;
        std::string formatted;
    };
    const Case cases[] = {
        {"Copied {0}", "Copied article 8"},
        {"{1} before {0}", "8 before article 8"},
        {"{0}, again {0}", "article 8, again article 8"},
        {"braces {{0}} stay", "braces {0} stay"},
        // A number past the arguments, or a brace that opens nothing, is text.
        {"{2} {x} {", "{2} {x} {"},
        {"{}", "{}"},
        {"{00001}", "{00001}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMessage(c.pattern, "article 8", 8), c.formatted) << c.pattern;
    }
    EXPECT_EQ(formatMessage("{0}/{1}", int64_t{-3}, uint64_t{18446744073709551615u}),
              "-3/18446744073709551615");
}

namespace {

const char* shouted(const char* msgid) {
    static std::string last;
    last = std::string("<") + msgid + ">";
    return last.c_str();
}

const char* pluralWithCount(const char* one, const char* many, uint64_t count) {
    // As a language with one form for 1 and 21 would.
    return count % 10 == 1 ? one : many;
}

// Sets a lookup for one test and leaves the English one behind.
struct LookupForTest {
    explicit LookupForTest(MessageLookup lookup) { setMessageLookup(lookup); }
    ~LookupForTest() { setMessageLookup({}); }
};

}  // namespace

TEST(MessageCatalogue, EnglishUntilAFrontEndSetsALookupAndEveryTextGoesThroughIt) {
    EXPECT_STREQ(_("Keys"), "Keys");
    EXPECT_STREQ(P_("{0} issue", "{0} issues", 1), "{0} issue");
    EXPECT_STREQ(P_("{0} issue", "{0} issues", 0), "{0} issues");
    Shelf shelf;
    shelf.notIssues = 21;
    EXPECT_EQ(shelf.footer(), "21 files are not issues");
    {
        const LookupForTest lookup({.text = shouted, .plural = pluralWithCount});
        EXPECT_STREQ(_("Keys"), "<Keys>");
        EXPECT_EQ(shelf.footer(), "21 file is not an issue");
        // Diagnostics words are the catalogue's too.
        std::ostringstream err;
        Diagnostics("zptool", err).warning("x");
        EXPECT_EQ(err.str(), "<zptool: warning: x>\n");
    }
    EXPECT_STREQ(_("Keys"), "Keys");
    EXPECT_EQ(shelf.footer(), "21 files are not issues");
}

TEST(Diagnostics, EachLevelIsOneLineTheProgramNamedAndTheMessageMadePrintable) {
    std::ostringstream err;
    const Diagnostics diagnostics("zptool", err);
    diagnostics.error("a\x1b]0;x\a.exe: not an issue file");
    diagnostics.warning("zp.zip: ../zp9.exe: passed over");
    diagnostics.note("Run 'zptool --help' for usage.");
    diagnostics.verbatim("\nGIF-LIB error: Wrong record type detected.\n");
    EXPECT_EQ(err.str(),
              "zptool: a\\x1b]0;x\\x07.exe: not an issue file\n"
              "zptool: warning: zp.zip: ../zp9.exe: passed over\n"
              "Run 'zptool --help' for usage.\n"
              "\nGIF-LIB error: Wrong record type detected.\n");
}
