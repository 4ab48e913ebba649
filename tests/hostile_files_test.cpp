// zptool against files and folders made to hurt it: FIFOs, directories and
// links where files belong, sizes that only metadata may see, a full disk,
// and issues whose entries would make output or listings explode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "magazine/issue_writer.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"
#include "support/tool_expect.h"
#include "support/tool_run.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// A file whose size says `size` while it holds no data.
void sparseFile(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// The starter folder that 'zptool new' writes; it packs without a finding.
fs::path starterFolder(const TempDir& dir, const std::string& name = "n") {
    const ToolRun made = zptool({"new", (dir / name).string()});
    EXPECT_EQ(made.code, 0) << made.err;
    return dir / name;
}

// Slots 1 to count - 1 all cover slot 0's 256 bytes.
Bytes overlappingIssue(size_t count) {
    std::vector<Bytes> slots(count);
    slots[0] = Bytes(256, 'a');
    Bytes image = writeIssue(text("MZ"), slots);
    const size_t directory = image.size() - 8 * (count + 1);
    for (size_t slot = 1; slot < count; ++slot) {
        image[directory + 8 * slot + 4] = 0x00;  // length 256, offset 0
        image[directory + 8 * slot + 5] = 0x01;
    }
    return image;
}

// An issue whose slots 6 to 6 + count - 1 all hold `gif`, one copy of its
// bytes, each the picture item of a contents line "Picture N".
Bytes picturesOnOneGif(const Bytes& gif, int count, Bytes background = picture(1)) {
    Issue issue;
    issue.background = std::move(background);
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        lines.push_back(contentsLine("Picture " + std::to_string(n), 506 + n));
    }
    issue.contents = crlfLines(lines);
    issue.extra.resize(static_cast<size_t>(count));
    issue.extra[0] = gif;
    Bytes image = issue.build();
    const size_t directory = image.size() - 8 * (6 + static_cast<size_t>(count) + 1);
    for (size_t slot = 7; slot < 6 + static_cast<size_t>(count); ++slot) {
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(directory + 8 * 6), 8,
                    image.begin() + static_cast<std::ptrdiff_t>(directory + 8 * slot));
    }
    return image;
}

// A GIF of `frames` full screens in one colour each: a few hundred bytes a
// frame, each costing a full screen of pixels to decode.
Bytes costlyGif(int frames) {
    Gif description{.colours = {{0, 0, 0}, {255, 255, 255}}};
    for (int f = 0; f < frames; ++f) {
        description.images.push_back(gifImage(640, 480, [f](int, int) { return f & 1; }));
    }
    return gif(description);
}

// Sets the largest file this process may write, and restores it at the end.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails with EFBIG instead
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

// Neither a FIFO nor a directory is read as a file: the command says so at
// once instead of blocking in open() or reading a directory as empty.
TEST(HostileFiles, IssueInputsMustBeRegularFiles) {
    TempDir dir;
    const fs::path fifo = dir / "zp01.exe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir / "zp02.exe");
    const std::vector<std::pair<fs::path, std::string>> inputs = {
        {fifo, "not a regular file"}, {dir / "zp02.exe", "Is a directory"}};
    for (const auto& [input, reason] : inputs) {
        const std::string issue = input.string();
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"info", issue},
                 {"info", issue, "--json"},
                 {"render", issue, "-o", (dir / "screen.png").string()},
                 {"extract", issue, "-o", (dir / "folder").string()},
                 {"check", issue},
                 {"cat", issue, "6"},
                 {"export", "text", issue, "-o", (dir / "text").string()},
                 {"export", "html", issue, "-o", (dir / "site").string()}}) {
            SCOPED_TRACE(args[0] + " " + issue);
            const ToolRun run = zptool(args);
            if (args[0] == "check" && fs::is_directory(input)) continue;  // a folder to check
            expectOneLine(run, issue + ": " + reason);
        }
        const ToolRun grep = zptool({"grep", "x", issue});
        EXPECT_EQ(grep.code, 2);
        EXPECT_EQ(grep.err, "zptool: " + issue + ": " + reason + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "screen.png"));
    EXPECT_FALSE(fs::exists(dir / "folder"));
}

TEST(HostileFiles, PackInputsMustBeRegularFiles) {
    struct Case {
        std::string file;  // replaced in the starter folder
        bool fifo;         // a FIFO; otherwise a directory
        std::string message;
    };
    const std::vector<Case> cases = {
        {"manifest.json", true, "manifest.json: not a regular file"},
        {"manifest.json", false, "manifest.json: Is a directory"},
        {"background.png", true, "background.png: not a regular file (slot 0, background)"},
        {"font.png", true, "font.png: not a regular file (slot 3, font)"},
        {"welcome.utf8.txt", false, "welcome.utf8.txt: Is a directory (slot 6, article)"},
        {"picture.gif", true, "picture.gif: not a regular file (slot 8, gif)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path folder = starterFolder(dir);
        fs::remove(folder / c.file);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo((folder / c.file).c_str(), 0644), 0);
        } else {
            fs::create_directory(folder / c.file);
        }
        const ToolRun run = zptool({"pack", folder.string(), "-o", (dir / "zp.exe").string()});
        expectOneLine(run, (folder / c.message).string());
        EXPECT_FALSE(fs::exists(dir / "zp.exe"));
    }
    // The DOS program too.
    TempDir dir;
    const fs::path folder = starterFolder(dir);
    ASSERT_EQ(::mkfifo((folder / "stub.exe").c_str(), 0644), 0);
    std::string manifest = fileContents(folder / "manifest.json");
    manifest.insert(manifest.find('{') + 1, "\"stub\": \"stub.exe\",");
    writeText(folder / "manifest.json", manifest);
    expectOneLine(zptool({"pack", folder.string(), "-o", (dir / "zp.exe").string()}),
                  (folder / "stub.exe").string() + ": not a regular file (the DOS program)");
}

// A folder received from someone else cannot make pack read anything outside it.
TEST(HostileFiles, PackReadsOnlyInsideItsFolder) {
    TempDir dir;
    writeText(dir / "secret.txt", "not for the issue");
    const std::string outside =
        "leads outside the folder; a manifest names files inside its "
        "folder only";
    struct Case {
        std::string name;
        std::string file;  // the manifest entry of slot 6, or of the stub
        std::string link;  // a link of this name in the folder, to the secret
        bool stub;
        std::string message;  // after "FOLDER/"
    };
    const std::vector<Case> cases = {
        {"dot-dot", "../secret.txt", "", false, "../secret.txt: " + outside},
        {"dot-dot inside a folder", "sub/../../secret.txt", "", false,
         "sub/../../secret.txt: " + outside},
        {"link to a file outside", "welcome.utf8.txt", "welcome.utf8.txt", false,
         "welcome.utf8.txt: " + outside},
        {"link to the folder above", "up/secret.txt", "up", false, "up/secret.txt: " + outside},
        {"stub behind a link", "stub.exe", "stub.exe", true, "stub.exe: " + outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        writeText(work / "secret.txt", "not for the issue");
        const fs::path folder = starterFolder(work);
        fs::create_directory(folder / "sub");
        if (!c.link.empty()) {
            fs::remove(folder / c.link);
            fs::create_symlink(c.link == "up" ? work.path() : work / "secret.txt", folder / c.link);
        }
        std::string manifest = fileContents(folder / "manifest.json");
        if (c.stub) {
            manifest.insert(manifest.find('{') + 1, "\"stub\": \"" + c.file + "\",");
        } else {
            manifest.replace(manifest.find("\"welcome.utf8.txt\""), 18, "\"" + c.file + "\"");
        }
        writeText(folder / "manifest.json", manifest);
        const ToolRun run = zptool({"pack", folder.string(), "-o", (work / "zp.exe").string()});
        const std::string where = c.stub ? " (the DOS program)" : " (slot 6, article)";
        expectOneLine(run, (folder / c.message).string() + where);
        EXPECT_FALSE(fs::exists(work / "zp.exe"));
    }

    // An absolute path is refused as it stands, and a manifest.json that is a
    // link out of the folder is not read either.
    TempDir work;
    const fs::path folder = starterFolder(work);
    std::string manifest = fileContents(folder / "manifest.json");
    const std::string secret = (dir / "secret.txt").string();
    manifest.replace(manifest.find("\"welcome.utf8.txt\""), 18, "\"" + secret + "\"");
    writeText(folder / "manifest.json", manifest);
    expectOneLine(zptool({"pack", folder.string(), "-o", (work / "zp.exe").string()}),
                  secret +
                      ": an absolute path; a manifest names files inside its folder only (slot "
                      "6, article)");
    fs::remove(folder / "manifest.json");
    fs::create_symlink(dir / "secret.txt", folder / "manifest.json");
    expectOneLine(zptool({"pack", folder.string(), "-o", (work / "zp.exe").string()}),
                  (folder / "manifest.json").string() + ": " + outside);

    // A link that stays inside the folder is followed.
    TempDir fine;
    const fs::path ok = starterFolder(fine);
    fs::rename(ok / "welcome.utf8.txt", ok / "sub-welcome.utf8.txt");
    fs::create_symlink("sub-welcome.utf8.txt", ok / "welcome.utf8.txt");
    EXPECT_EQ(zptool({"pack", ok.string(), "-o", (fine / "zp.exe").string()}).code, 0);
}

// Sizes and picture dimensions come from metadata: a huge sparse file or a
// PNG header claiming a huge picture is refused before a byte is allocated.
TEST(HostileFiles, PackChecksSizesBeforeReading) {
    struct Case {
        std::string file;
        std::string message;
    };
    // 37800 x 37800, indexed, with one palette entry and a token of data.
    const Bytes hugePng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                           0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x93, 0xA8, 0x00, 0x00, 0x93, 0xA8,
                           0x08, 0x03, 0x00, 0x00, 0x00, 0xDD, 0x40, 0xAE, 0x72, 0x00, 0x00, 0x00,
                           0x03, 0x50, 0x4C, 0x54, 0x45, 0x00, 0x00, 0x00, 0xA7, 0x7A, 0x3D, 0xDA,
                           0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60,
                           0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0xB7, 0x58, 0x73, 0x95, 0x00,
                           0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const std::vector<Case> cases = {
        {"picture.gif", "picture.gif: File too large (slot 8, gif)"},
        {"welcome.utf8.txt", "welcome.utf8.txt: File too large (slot 6, article)"},
        {"background.png",
         "background.png: picture is 37800x37800, must be 640x480 (slot 0, "
         "background)"},
        {"font.png", "font.png: picture is 37800x37800, must be 128x256 (slot 3, font)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path folder = starterFolder(dir);
        if (c.file.ends_with(".png")) {
            write(folder / c.file, hugePng);
        } else {
            sparseFile(folder / c.file, off_t{3} << 30);
        }
        expectOneLine(zptool({"pack", folder.string(), "-o", (dir / "zp.exe").string()}),
                      (folder / c.message).string());
    }
}

// Every file is written whole to a new file beside it and renamed over the
// target: a link planted where an output goes is replaced, never written
// through, and a failed write leaves the old file as it was.
TEST(HostileFiles, WritesReplaceLinksAndKeepTheOldFileOnFailure) {
    TempDir dir;
    const fs::path folder = starterFolder(dir);
    ASSERT_EQ(zptool({"pack", folder.string(), "-o", (dir / "zp01.exe").string()}).code, 0);

    // A disk that fills up: the writes of this process stop at 64 KiB.
    const std::string old = "the issue as it was";
    writeText(dir / "zp02.exe", old);
    {
        const FileSizeLimit limit(64 << 10);
        expectOneLine(zptool({"pack", folder.string(), "-o", (dir / "zp02.exe").string()}),
                      (dir / "zp02.exe").string() + ": cannot write: File too large");
    }
    EXPECT_EQ(fileContents(dir / "zp02.exe"), old);
    // Nor is the output a folder or in one that does not exist.
    expectOneLine(zptool({"pack", folder.string(), "-o", folder.string()}),
                  folder.string() + ": cannot write: Is a directory");
    expectOneLine(zptool({"pack", folder.string(), "-o", (dir / "none" / "zp.exe").string()}),
                  (dir / "none" / "zp.exe").string() + ": cannot write: No such file or directory");

    // Links named like extract's outputs, in a folder that --force writes into.
    writeText(dir / "victim", old);
    fs::create_directory(dir / "out");
    for (const char* name : {"manifest.json", "stub.exe", "000-background.png", "004-contents.txt",
                             "004-contents.utf8.txt"}) {
        fs::create_symlink(dir / "victim", dir / "out" / name);
    }
    fs::create_symlink(dir / "victim", dir / "screen.png");
    const std::string issue = (dir / "zp01.exe").string();
    const ToolRun refused = zptool({"extract", issue, "-o", (dir / "out").string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("not empty"), std::string::npos) << refused.err;
    EXPECT_EQ(zptool({"extract", issue, "-o", (dir / "out").string(), "--force"}).code, 0);
    EXPECT_EQ(zptool({"render", issue, "-o", (dir / "screen.png").string()}).code, 0);
    EXPECT_EQ(fileContents(dir / "victim"), old);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out" / "manifest.json")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "screen.png")));

    // A file that cannot be written is named, in one line, and ends the job;
    // the folder that --force would replace stays as it was.
    TempDir second;
    fs::create_directories(second / "out");
    writeText(second / "out" / "kept.txt", old);
    {
        const FileSizeLimit limit(1 << 10);
        expectOneLine(zptool({"extract", issue, "-o", (second / "out").string(), "--force"}),
                      (second / "out" / "000-background.png").string() + ": File too large");
    }
    EXPECT_EQ(fileContents(second / "out" / "kept.txt"), old);
    EXPECT_FALSE(fs::exists(second / "out" / "manifest.json"));
    // A folder this process may not write to is not replaced.
    fs::create_directory(second / "locked");
    fs::permissions(second / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((second / "locked").c_str(), W_OK) != 0) {  // root writes anywhere
        expectOneLine(zptool({"extract", issue, "-o", (second / "locked").string()}),
                      (second / "locked").string() + ": Permission denied");
    }
    fs::permissions(second / "locked", fs::perms::owner_all);
    // No temporary file is left behind by any of the failures.
    for (const fs::path& where : {dir.path(), second.path(), second / "out"}) {
        for (const auto& entry : fs::directory_iterator(where)) {
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    }
}

// Output and listings grow with the issue's bytes, not with what its
// directory or contents claim.
TEST(HostileFiles, ExtractOutputIsBoundedByTheIssueSize) {
    TempDir dir;
    const fs::path issue = write(dir / "zp.exe", overlappingIssue(100));
    const ToolRun refused = zptool({"extract", issue.string(), "-o", (dir / "f").string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.starts_with("zptool: " + issue.string() + ": would write about "))
        << refused.err;
    EXPECT_NE(refused.err.find("--no-size-limit"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "f"));

    const ToolRun forced =
        zptool({"extract", issue.string(), "-o", (dir / "f").string(), "--no-size-limit"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(fs::file_size(dir / "f" / "099-other.bin"), 256u);
}

// Two hundred slots on one GIF of more frames than a decode reads: check and
// export html decode those bytes once, not once a slot (8.6 s when they did).
TEST(HostileFiles, SlotsOnOneCostlyGifDecodeItOnce) {
    TempDir dir;
    const Bytes gif = costlyGif(20);
    ASSERT_FALSE(gif.empty());
    const fs::path issue = write(dir / "zp.exe", picturesOnOneGif(gif, 200));
    const ToolRun check = zptool({"check", issue.string()});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, issue.string() + ": 0 errors, 0 warnings\n");

    const ToolRun html = zptool({"export", "html", issue.string(), "-o", (dir / "site").string()});
    ASSERT_EQ(html.code, 0) << html.err;
    EXPECT_EQ(html.err, "");
    const std::string first = fileContents(dir / "site" / "506-picture.png");
    EXPECT_FALSE(first.empty());
    for (const int item : {507, 600, 705}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(fileContents(dir / "site" / (std::to_string(item) + "-picture.png")), first);
        // Each page titled by its own contents line.
        EXPECT_NE(fileContents(dir / "site" / (std::to_string(item) + "-picture.html"))
                      .find("<title>Picture " + std::to_string(item - 506) + "</title>"),
                  std::string::npos);
    }
}

// Many picture items on the same bytes would write a page and a PNG each:
// export html stops at extract's bound, 16 times the issue's size.
TEST(HostileFiles, ExportHtmlOutputIsBoundedByTheIssueSize) {
    TempDir dir;
    // A band of noise, whose PNG is about as large as the GIF itself, in an
    // issue without a background picture: a few pages reach the bound.
    Gif noise{.width = 640, .height = 64, .colours = std::vector<GifColour>(256)};
    for (int i = 0; i < 256; ++i) noise.colours[i] = {uint8_t(i), uint8_t(7 * i), uint8_t(13 * i)};
    uint32_t seed = 1;
    noise.images = {gifImage(640, 64, [&seed](int, int) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0xFF;
    })};
    const fs::path issue = write(dir / "zp.exe", picturesOnOneGif(gif(noise), 100, {}));
    const uint64_t allowed = 16 * fs::file_size(issue);
    const ToolRun html = zptool({"export", "html", issue.string(), "-o", (dir / "site").string()});
    EXPECT_EQ(html.code, 1);
    EXPECT_EQ(html.err, "zptool: " + issue.string() + ": would write more than " +
                            std::to_string(allowed) +
                            " bytes, 16 times its size (many items on the same bytes; "
                            "--no-size-limit writes them all the same)\n");
    // The edition is built beside the target and swapped in only when whole:
    // a refused one leaves nothing, not even its half-written folder.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"zp.exe"});
    // Lifted, the same issue writes every page.
    const ToolRun all = zptool(
        {"export", "html", issue.string(), "-o", (dir / "site").string(), "--no-size-limit"});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_TRUE(fs::exists(dir / "site" / "605-picture.html"));
}

TEST(HostileFiles, InfoListsAThousandOfEachUnlessAll) {
    Issue many;
    std::vector<std::string> lines(1200, "line");
    many.contents = crlfLines(lines);
    many.extra.resize(1500 - 6);
    TempDir dir;
    const std::string issue = write(dir / "zp.exe", many.build()).string();

    const ToolRun text = zptool({"info", issue});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("\n  \u2026 and 500 more slots (--all lists them)\n"),
              std::string::npos);
    EXPECT_NE(text.out.find("\n  \u2026 and 200 more lines (--all lists them)\n"),
              std::string::npos);
    EXPECT_NE(text.out.find("Contents        1200 lines\n"), std::string::npos);
    EXPECT_EQ(zptool({"info", issue, "--all"}).out.find("more slots"), std::string::npos);

    const auto json = nlohmann::json::parse(zptool({"info", issue, "--json"}).out);
    EXPECT_EQ(json["truncated"], true);
    EXPECT_EQ(json["slotCount"], 1500);
    EXPECT_EQ(json["slots"].size(), 1000u);
    EXPECT_EQ(json["slotsNotListed"], 500);
    EXPECT_EQ(json["contentsLineCount"], 1200);
    EXPECT_EQ(json["contents"].size(), 1000u);
    const auto all = nlohmann::json::parse(zptool({"info", issue, "--json", "--all"}).out);
    EXPECT_EQ(all["truncated"], false);
    EXPECT_EQ(all["slots"].size(), 1500u);
    EXPECT_EQ(all["contents"].size(), 1200u);
}

// A file larger than any issue fails in every command the same way, before
// it is read; render writes no black picture for it.
TEST(HostileFiles, FilesPastTheIssueLimitFailAlike) {
    TempDir dir;
    const fs::path big = dir / "zp.exe";
    sparseFile(big, off_t{3} << 30);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info", big.string()},
             {"render", big.string(), "-o", (dir / "screen.png").string()},
             {"extract", big.string(), "-o", (dir / "f").string()},
             {"cat", big.string(), "6"}}) {
        SCOPED_TRACE(args[0]);
        expectOneLine(zptool(args), big.string() + ": File too large");
    }
    EXPECT_FALSE(fs::exists(dir / "screen.png"));
}
