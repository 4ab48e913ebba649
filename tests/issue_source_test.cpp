// Where issues come from: which files are archives rather than issues, each
// archive scanned once for a command, members named alike but for case, and
// the reasons an archive's members were refused.
#include "archives/issue_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/issue_discovery.h"
#include "app/module_beside.h"
#include "app/reader.h"
#include "app/shelf.h"
#include "app/shelf_candidates.h"
#include "magazine/issue_verdict.h"
#include "support/archive_writer.h"
#include "support/fixtures.h"
#include "support/tool_run.h"
#include "tools/issue/issue_file.h"
#include "tools/support/disk_host.h"

using namespace fixtures;

namespace {

// Bytes no compressor makes smaller.
Bytes noise(size_t size) {
    Bytes bytes(size);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// An issue whose article reads "needle"; `padding` bytes of noise in a slot
// of their own make it as large as a case needs.
Bytes needleIssue(const std::string& title, size_t padding = 0) {
    Issue issue;
    issue.title = text(title + "\r\n");
    issue.contents = crlfLines({contentsLine("First", 6)});
    issue.extra = {crlfLines({"a needle here"})};
    if (padding > 0) issue.extra.push_back(noise(padding));
    return issue.build();
}

std::string str(const std::filesystem::path& path) { return path.string(); }

// Whether the reader's lenient need takes the file itself for an issue: the
// shapes below all pass it, which is what made them open as issues.
bool passesForAnIssue(const std::string& path) {
    const Archive archive(path);
    return IssueVerdict::of(archive, IssueNeed::Slots).isIssue();
}

// Archives whose last 8 bytes happen to name a directory of slots inside the
// file: each is an archive everywhere, opens the issue inside it, and one
// refused as a whole is refused with its reason.
TEST(ArchiveShapes, AnArchiveWhoseLastBytesReadAsATrailerIsAnArchive) {
    TempDir dir;
    struct Shape {
        const char* name;
        std::string path;
        std::string refusal;  // empty: the issue inside opens
    };
    std::vector<ArchiveEntry> many(100001);
    for (size_t i = 0; i < many.size(); ++i) many[i].name = "e" + std::to_string(i);
    many.back() = {"zp05.exe", needleIssue("Zephyrine 5."), {}};
    const std::vector<Shape> shapes = {
        {"a stored zip of an issue",
         str(writeArchive(dir / "stored.zip", ArchiveKind::ZipStored,
                          {{"zp05.exe", needleIssue("Zephyrine 5.", 600 << 10), {}}})),
         ""},
        {"a deflated zip without a comment, its directory past 576 KiB",
         str(writeArchive(
             dir / "deflated.zip", ArchiveKind::Zip,
             {{"zp05.exe", needleIssue("Zephyrine 5."), {}}, {"noise.bin", noise(600 << 10), {}}})),
         ""},
        {"a 7z",
         str(writeArchive(dir / "run.7z", ArchiveKind::SevenZip,
                          {{"zp05.exe", needleIssue("Zephyrine 5.", 40 << 10), {}}})),
         ""},
        {"a RAR 5 file",
         str(write(dir / "run.rar",
                   storedRar5({{"zp05.exe", needleIssue("Zephyrine 5.", 300 << 10), {}}}))),
         ""},
        {"a zip of 100,001 entries", str(writeArchive(dir / "many.zip", ArchiveKind::Zip, many)),
         "refused: more than 100000 entries"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_TRUE(passesForAnIssue(shape.path));
        EXPECT_TRUE(IssueSource().issuesIn(shape.path).isArchive);

        const ToolRun cat = zptool({"cat", shape.path, "6"});
        const ToolRun render = zptool({"render", shape.path, "-o", str(dir / "shot.png")});
        const ToolRun info = zptool({"info", shape.path});
        if (shape.refusal.empty()) {
            EXPECT_EQ(cat.out.rfind("a needle here\n", 0), 0u) << cat.err;
            EXPECT_EQ(render.code, 0) << render.err;
            EXPECT_NE(info.out.find(shape.path + "/zp05.exe"), std::string::npos) << info.err;
        } else {
            const std::string line = "zptool: " + shape.path + ": " + shape.refusal + "\n";
            for (const ToolRun* run : {&cat, &render, &info}) {
                EXPECT_EQ(run->code, 1);
                EXPECT_TRUE(run->err.ends_with(line)) << run->err;
            }
        }
        std::filesystem::remove(dir / "shot.png");

        // The shelf and grep -r find what the commands open.
        std::ostringstream err;
        IssueSource source;
        DiskHost host(source, err);
        const std::string one = shape.path;
        const std::vector<ShelfCandidate> found = gatherShelfCandidates(host, {&one, 1});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].path, shape.refusal.empty() ? shape.path + "/zp05.exe" : shape.path);
        EXPECT_EQ(Shelf::load(host, found).entries.size(), shape.refusal.empty() ? 1u : 0u);
    }
    // grep -r over the folder: the four issues inside, the refused archive named.
    const ToolRun grep = zptool({"grep", "-r", "-c", "needle", str(dir.path())});
    EXPECT_EQ(std::count(grep.out.begin(), grep.out.end(), '\n'), 4) << grep.out;
}

// A command or a reader's run scans an archive once, whatever it reads from
// it; an issue read again later is scanned for alone; a changed file is
// scanned again.
TEST(IssueSource, EachArchiveIsScannedOnceForARunOrACommand) {
    const std::pair<ArchiveKind, const char*> kinds[] = {{ArchiveKind::Zip, "run.zip"},
                                                         {ArchiveKind::TarBz2, "run.tar.bz2"},
                                                         {ArchiveKind::SevenZip, "run.7z"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::filesystem::path archive = dir / name;
        const auto writeRun = [&](int issues) {
            std::vector<ArchiveEntry> entries = {{"zp01.xm", text("tune"), {}}};
            for (int i = 1; i <= issues; ++i) {
                entries.push_back({"zp0" + std::to_string(i) + ".exe",
                                   needleIssue("Zephyrine " + std::to_string(i) + "."),
                                   {}});
            }
            writeArchive(archive, kind, entries);
        };
        writeRun(3);
        const std::string folder = str(dir.path());
        std::ostringstream err;
        {
            // The shelf: the candidates, each read for its card, the module of each.
            IssueSource source;
            DiskHost host(source, err);
            std::vector<ShelfCandidate> found = gatherShelfCandidates(host, {&folder, 1});
            const Shelf shelf = Shelf::load(host, found);
            ASSERT_EQ(shelf.entries.size(), 3u);
            for (const ShelfEntry& entry : shelf.entries) {
                const std::optional<std::string> module = moduleBeside(host, entry.path);
                ASSERT_TRUE(module);
                EXPECT_EQ(host.readRegularFile(*module, kMaxModuleBytes), text("tune"));
            }
            EXPECT_EQ(source.scans(), 1);
            // Opened from the shelf later: that member alone.
            EXPECT_TRUE(host.readRegularFile(shelf.entries[1].path, kMaxIssueBytes));
            EXPECT_EQ(source.scans(), 2);

            // A file changed since is scanned again, and its new members count.
            std::filesystem::last_write_time(
                archive, std::filesystem::last_write_time(archive) - std::chrono::seconds(5));
            writeRun(2);
            found = gatherShelfCandidates(host, {&folder, 1});
            EXPECT_EQ(Shelf::load(host, found).entries.size(), 2u);
            EXPECT_EQ(source.scans(), 3);
        }
        {
            // grep -r: the candidates, each opened.
            IssueSource source;
            DiskHost host(source, err);
            for (const ShelfCandidate& each : gatherShelfCandidates(host, {&folder, 1})) {
                EXPECT_TRUE(openIssue(host, each.path));
            }
            EXPECT_EQ(source.scans(), 1);
        }
        for (const std::string& path : {str(archive), str(archive) + "/zp02.exe"}) {
            // A command given the archive, or one member of it.
            IssueSource source;
            DiskHost host(source, err);
            EXPECT_TRUE(openIssue(host, path));
            EXPECT_EQ(source.scans(), 1);
        }
        EXPECT_EQ(err.str(), "");
    }
    // The desktop reader's run over the same source: the archive, its first
    // issue, the module beside it.
    TempDir dir;
    const std::string zip = str(writeArchive(dir / "x.zip", ArchiveKind::Zip,
                                             {{"zp02.exe", needleIssue("Zephyrine 2."), {}},
                                              {"zp01.exe", needleIssue("Zephyrine 1."), {}},
                                              {"zp01.xm", text("tune"), {}}}));
    std::ostringstream err;
    IssueSource source;
    DiskHost host(source, err);
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    EXPECT_EQ(reader.start("", zip), std::nullopt);
    reader.stop();
    EXPECT_EQ(source.scans(), 1);
}

// Members whose names differ only in letter case are one: the first in the
// archive, the only one inflated, with one warning naming the others.
TEST(IssueSource, MembersAlikeButForCaseAreTheFirstOfThem) {
    TempDir dir;
    const Bytes first = needleIssue("Zephyrine 1.");
    const Bytes other = needleIssue("Zephyrine 9.");
    const std::string archive = str(writeArchive(dir / "case.tar.gz", ArchiveKind::TarGz,
                                                 {{"zp01.exe", first, {}},
                                                  {"ZP01.EXE", other, {}},
                                                  {"Zp01.exe", other, {}},
                                                  {"zp02.exe", other, {}}}));
    IssueSource source;
    const Host::ArchiveIssues inside = source.issuesIn(archive);
    ASSERT_EQ(inside.members.size(), 2u);
    EXPECT_EQ(inside.members[0].path, archive + "/zp01.exe");
    EXPECT_EQ(inside.members[1].path, archive + "/zp02.exe");
    EXPECT_EQ(source.read(archive + "/ZP01.EXE", kMaxIssueBytes).bytes, first);
    EXPECT_EQ(source.findFilesIn(archive, "zp*.exe"),
              (std::vector<std::string>{"zp01.exe", "zp02.exe"}));
    EXPECT_EQ(
        source.takeWarnings(),
        std::vector<std::string>{archive + ": ZP01.EXE, Zp01.exe: passed over: the same name as "
                                           "zp01.exe but for letter case"});
}

// An archive without an issue to open says why of each member.
TEST(IssueSource, AnArchiveWithoutAnIssueNamesEachMembersReason) {
    TempDir dir;
    const std::string locked = str(writeArchive(dir / "locked.zip", ArchiveKind::Zip,
                                                {{"zp01.exe", needleIssue("Zephyrine 1."), {}},
                                                 {"zp02.exe", needleIssue("Zephyrine 2."), {}}},
                                                "secret"));
    const std::string junk = str(
        writeArchive(dir / "junk.zip", ArchiveKind::Zip,
                     {{"zp03.exe", text("MZ no trailer"), {}}, {"readme.txt", text("hi"), {}}}));
    const std::string empty =
        str(writeArchive(dir / "none.zip", ArchiveKind::Zip, {{"readme.txt", text("hi"), {}}}));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {locked,
         "an archive with no zp*.exe issue inside: zp01.exe: refused: it is encrypted; "
         "zp02.exe: refused: it is encrypted"},
        {junk,
         "an archive with no zp*.exe issue inside: zp03.exe: not an issue file: its trailer "
         "puts the directory outside the file (directory size 1919249513)"},
        {empty, "an archive with no zp*.exe issue inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ToolRun info = zptool({"info", c.path});
        EXPECT_EQ(info.code, 1);
        EXPECT_EQ(info.err, "zptool: " + c.path + ": " + c.reason + "\n");
    }
}

}  // namespace
