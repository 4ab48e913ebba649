/*
 * Checks RegularFile against real entries in a temporary directory. The first test fixes which
 * kinds of path open and which errno value the others report; the second fixes the bounds of
 * readAt on a ten-byte file.
 */
#include "common/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// A FIFO nobody writes to: an open that blocks would hang the test here.
TEST(RegularFile, OpensOnlyRegularFilesWithoutBlocking) {
    const fixtures::TempDir dir;
    fixtures::write(dir / "issue.exe", fixtures::text("0123456789"));
    fs::create_directory(dir / "directory.exe");
    ASSERT_EQ(mkfifo((dir / "fifo.exe").c_str(), 0600), 0);
    fs::create_symlink(dir / "issue.exe", dir / "link.exe");
    fs::create_symlink(dir / "fifo.exe", dir / "fifo-link.exe");

    struct Case {
        const char* name;
        int error;
    };
    // A link is judged by its target: link.exe opens like the file, fifo-link.exe fails with the
    // same EINVAL as the FIFO. A path that fails to open reports size 0.
    for (const Case& c :
         {Case{"issue.exe", 0}, Case{"link.exe", 0}, Case{"directory.exe", EISDIR},
          Case{"fifo.exe", EINVAL}, Case{"fifo-link.exe", EINVAL}, Case{"missing.exe", ENOENT}}) {
        SCOPED_TRACE(c.name);
        const RegularFile file((dir / c.name).string());
        EXPECT_EQ(file.error(), c.error);
        EXPECT_EQ(static_cast<bool>(file), c.error == 0);
        EXPECT_EQ(file.size(), c.error == 0 ? 10 : 0);
    }
}

TEST(RegularFile, ReadsOnlyWhatLiesInsideTheSizeItOpenedWith) {
    const fixtures::TempDir dir;
    fixtures::write(dir / "issue.exe", fixtures::text("0123456789"));
    const RegularFile file((dir / "issue.exe").string());
    ASSERT_TRUE(file);
    uint8_t bytes[10] = {};
    ASSERT_TRUE(file.readAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, bytes + 4), "6789");
    ASSERT_TRUE(file.readAt(0, bytes, 10));
    EXPECT_EQ(std::string(bytes, bytes + 10), "0123456789");
    // An empty read may start right at the end, as 10 + 0 does not pass the size. 7 + 4 = 11 does,
    // and 11 is already outside even for no bytes.
    EXPECT_TRUE(file.readAt(10, bytes, 0));
    EXPECT_FALSE(file.readAt(7, bytes, 4));
    EXPECT_FALSE(file.readAt(-1, bytes, 1));
    EXPECT_FALSE(file.readAt(11, bytes, 0));
}

}  // namespace
