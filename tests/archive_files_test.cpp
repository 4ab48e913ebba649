// Issues inside archives: paths through them, member names, every format read,
// the bounds and refusals, and the hosts and zptool reading through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archives/archive_path.h"
#include "archives/archive_scan.h"
#include "archives/issue_source.h"
#include "archives/member_name.h"
#include "platform/sdl_host.h"
#include "support/archive_writer.h"
#include "support/fixtures.h"
#include "support/tool_run.h"

using namespace fixtures;

namespace {

// A small issue with one contents line and one block of text; only the title varies, so it tells
// which issue was read.
Bytes issueTitled(const std::string& title) {
    Issue issue;
    issue.title = text(title + "\r\n");
    issue.contents = crlfLines({contentsLine("First", 6)});
    issue.extra = {crlfLines({"text"})};
    return issue.build();
}

std::string str(const std::filesystem::path& path) { return path.string(); }

TEST(ArchivePaths, APathSplitsAtTheFirstFileInIt) {
    // The split asks only the predicate whether a prefix is a file, so a set of names can stand
    // for the disk.
    const std::set<std::string> files = {"x.zip", "old/run.lha", "/abs/x.zip", "notes.txt"};
    const auto isFile = [&](const std::string& prefix) { return files.contains(prefix); };
    struct Case {
        const char* path;
        std::optional<ArchivePath> split;
    };
    // The rest of the path loses its empty and "." parts but keeps "..", so that the check of
    // member names can still refuse it. When nothing is left after the file, as in "x.zip/./", the
    // path names the archive itself and does not split.
    for (const Case& c : std::initializer_list<Case>{
             {"x.zip/zp05.exe", ArchivePath{"x.zip", "zp05.exe"}},
             {"old/run.lha/zp05/zp05.exe", ArchivePath{"old/run.lha", "zp05/zp05.exe"}},
             {"/abs/x.zip/a/b.exe", ArchivePath{"/abs/x.zip", "a/b.exe"}},
             {"x.zip//./zp05//zp05.exe/", ArchivePath{"x.zip", "zp05/zp05.exe"}},
             {"x.zip/zp05/../zp05.exe", ArchivePath{"x.zip", "zp05/../zp05.exe"}},  // judged later
             {"x.zip", std::nullopt},
             {"x.zip/", std::nullopt},
             {"x.zip/./", std::nullopt},
             {"old/zp05.exe", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(splitArchivePath(c.path, isFile), c.split) << c.path;
    }
    EXPECT_EQ(joinArchivePath("old/run.lha", "zp05/zp05.exe"), "old/run.lha/zp05/zp05.exe");
}

TEST(ArchivePaths, MemberNamesThatLeaveTheArchiveArePassedOver) {
    struct Case {
        const char* stored;
        const char* tidy;
        const char* reason;  // null: safe
    };
    // Only a whole ".." part is refused, so "zp..05.exe" passes. Tidying drops empty and "." parts
    // but leaves one leading slash, "//zp05.exe" becoming "/zp05.exe", because the check runs on
    // the tidied name and must still see that it is absolute.
    for (const Case& c : std::initializer_list<Case>{
             {"zp05.exe", "zp05.exe", nullptr},
             {"./zp05/zp05.exe", "zp05/zp05.exe", nullptr},
             {"zp05//zp05.exe", "zp05/zp05.exe", nullptr},
             {"zp..05.exe", "zp..05.exe", nullptr},
             {"../zp05.exe", "../zp05.exe", "its name has a '..' part"},
             {"zp05/../../zp05.exe", "zp05/../../zp05.exe", "its name has a '..' part"},
             {"zp05/..", "zp05/..", "its name has a '..' part"},
             {"/etc/zp05.exe", "/etc/zp05.exe", "its name starts with '/'"},
             {"//zp05.exe", "/zp05.exe", "its name starts with '/'"},
             {"zp05\\..\\zp05.exe", "zp05\\..\\zp05.exe", "its name holds a '\\'"},
             {"C:zp05.exe", "C:zp05.exe", "its name starts with a drive letter"},
             {"c:/zp05.exe", "c:/zp05.exe", "its name starts with a drive letter"},
             {"", "", "it has no name"},
         }) {
        const std::string tidy = tidyMemberName(c.stored);
        EXPECT_EQ(tidy, c.tidy) << c.stored;
        const std::optional<std::string> reason = unsafeMemberNameReason(tidy);
        EXPECT_EQ(reason.value_or("(safe)"), c.reason ? c.reason : "(safe)") << c.stored;
    }
    // The last part of the path decides, with case ignored: it must start with zp and end in .exe
    // or .xm.
    for (const char* name : {"zp05.exe", "ZP05.EXE", "a/zp.xm", "Zp1.Xm"}) {
        EXPECT_TRUE(isInflatedMemberName(name)) << name;
    }
    // Each fails in its own way: another name, a last part "x" below a folder named like an issue,
    // another extension, a letter before zp, and an extension after .exe.
    for (const char* name : {"readme.txt", "zp05.exe/x", "zp05.zip", "xzp05.exe", "zp05.exe.bak"}) {
        EXPECT_FALSE(isInflatedMemberName(name)) << name;
    }
}

// Every format: an issue and its module in a folder of the archive, and a text
// beside them that is listed but never inflated.
TEST(ArchiveFormats, EachFormatReadsItsMembersIntoMemory) {
    TempDir dir;
    const Bytes issue = issueTitled("Zephyrine 5.");
    const Bytes module = text("module bytes");
    struct Case {
        ArchiveKind kind;
        const char* file;
        const char* separator;  // LHA's level 0 headers name folders DOS's way
    };
    // The paths asked for below use '/' for every format, so the two that store a backslash must
    // have it turned into a slash before names are compared.
    for (const Case& c : std::initializer_list<Case>{
             {ArchiveKind::Zip, "a.zip", "/"},
             {ArchiveKind::SevenZip, "a.7z", "/"},
             {ArchiveKind::TarGz, "a.tar.gz", "/"},
             {ArchiveKind::TarBz2, "a.tar.bz2", "/"},
             {ArchiveKind::TarXz, "a.tar.xz", "/"},
             {ArchiveKind::Lha, "a.lzh", "\\"},
             {ArchiveKind::Rar, "a.rar", "\\"},
         }) {
        SCOPED_TRACE(c.file);
        const std::string folder = std::string("zp05") + c.separator;
        const std::string archive = str(writeArchive(dir / c.file, c.kind,
                                                     {{folder + "zp05.exe", issue, {}},
                                                      {folder + "ZP05.XM", module, {}},
                                                      {"readme.txt", text("words"), {}}}));
        IssueSource files;
        EXPECT_EQ(files.pathKind(archive + "/zp05/zp05.exe"), Host::PathKind::File);
        EXPECT_EQ(files.pathKind(archive + "/zp05"), Host::PathKind::Folder);
        EXPECT_EQ(files.pathKind(archive + "/ZP05"), Host::PathKind::Folder);
        // A member that is not there is a file that cannot be read.
        EXPECT_EQ(files.pathKind(archive + "/zp06.exe"), Host::PathKind::File);
        EXPECT_EQ(files.pathKind(archive), Host::PathKind::File);  // a file on disk
        EXPECT_EQ(files.read(archive + "/zp05/zp05.exe", INT32_MAX).bytes, issue);
        // Names are matched with case ignored, as DOS stored them.
        EXPECT_EQ(files.read(archive + "/zp05/zp05.xm", INT32_MAX).bytes, module);
        // The pattern ignores case while the name comes back as stored: "zp*.xm" finds "ZP05.XM".
        EXPECT_EQ(files.findFilesIn(archive + "/zp05", "zp*.xm"),
                  std::vector<std::string>{"ZP05.XM"});
        EXPECT_EQ(files.findFilesIn(archive + "/Zp05", "zp*.xm"),
                  std::vector<std::string>{"ZP05.XM"});
        // Only files directly in the folder asked for are listed, so neither zp05 nor what it
        // holds shows up at the top.
        EXPECT_EQ(files.findFilesIn(archive, "*"), std::vector<std::string>{"readme.txt"});
        const Host::ArchiveIssues inside = files.issuesIn(archive);
        EXPECT_TRUE(inside.isArchive);
        // ASSERT and not EXPECT: with no member, the index below would read past the end of the
        // vector.
        ASSERT_EQ(inside.members.size(), 1u);
        EXPECT_EQ(inside.members[0].path, archive + "/zp05/zp05.exe");
        // The text is listed above yet its bytes are refused by name, whatever the size allowed.
        const IssueSource::Read text = files.read(archive + "/readme.txt", INT32_MAX);
        EXPECT_FALSE(text.bytes);
        EXPECT_EQ(text.error, "only zp*.exe and zp*.xm members are read");
        // The limit passed to read is the caller's own, separate from ArchiveLimits, and its
        // message lacks the "refused:" that those give.
        EXPECT_EQ(files.read(archive + "/zp05/zp05.exe", 100).error, "larger than 100 bytes");
        EXPECT_TRUE(files.takeWarnings().empty());
    }
}

TEST(ArchiveFormats, WhatIsNoArchiveIsLeftAlone) {
    TempDir dir;
    const std::string notes = str(write(dir / "notes.txt", text("just words\r\n")));
    const std::string empty = str(write(dir / "empty.zip", {}));
    const std::string issue = str(write(dir / "zp05.exe", issueTitled("Zephyrine 5.")));
    // Content decides and not the name: the empty file is called .zip and still is no archive.
    for (const std::string& file : {notes, empty, issue}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(scanArchive(file).outcome, ArchiveScan::Outcome::NotAnArchive);
        IssueSource files;
        EXPECT_EQ(files.pathKind(file + "/zp05.exe"), Host::PathKind::Missing);
        EXPECT_FALSE(files.issuesIn(file).isArchive);
        // As the system says of a path through a file.
        EXPECT_EQ(files.read(file + "/zp05.exe", INT32_MAX).error, std::strerror(ENOTDIR));
    }
    // Here even none.zip does not exist, so the error is that of a missing file and not of a path
    // through a plain one.
    EXPECT_EQ(IssueSource().read(str(dir / "none.zip/zp05.exe"), INT32_MAX).error,
              std::strerror(ENOENT));
}

// A zip whose deflated member claims fewer bytes than it inflates to: every
// size field that holds the true size is set to `claimed`.
Bytes zipThatUndersells(const TempDir& dir, const Bytes& member, uint32_t claimed) {
    // The zip is written honestly first and then edited in place, so its layout and offsets stay
    // right and only the declared size is false.
    Bytes zip =
        fileBytes(writeArchive(dir / "honest.zip", ArchiveKind::Zip, {{"zp05.exe", member, {}}}));
    const uint32_t size = static_cast<uint32_t>(member.size());
    // Zip fields are little-endian: 1 << 20 is stored as 00 00 10 00, and a claim of 100 goes in
    // as 64 00 00 00.
    const uint8_t truth[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                              uint8_t(size >> 24)};
    int patched = 0;
    for (size_t at = 0; at + 4 <= zip.size(); ++at) {
        if (std::memcmp(&zip[at], truth, 4) != 0) continue;
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<uint8_t>(claimed >> (8 * i));
        ++patched;
    }
    // Were fewer found, the reader could still learn the true size and the test would prove
    // nothing about the lie.
    EXPECT_GE(patched, 2);  // the central directory's field and the local one
    return zip;
}

TEST(ArchiveBounds, MembersAndArchivesBeyondTheBoundsAreRefusedWithTheirReason) {
    TempDir dir;
    const Bytes big(4000, 'x');
    struct Case {
        const char* name;
        std::string path;  // the member read
        ArchiveLimits limits;
        std::string error;
    };
    // Larger than what libarchive inflates at a time, so that its own check
    // at the member's end comes too late.
    const std::string lies =
        str(write(dir / "lies.zip", zipThatUndersells(dir, Bytes(1 << 20, 'x'), 100)));
    const std::string two =
        str(writeArchive(dir / "two.zip", ArchiveKind::Zip,
                         {{"zp1.exe", big, {}}, {"zp2.exe", big, {}}, {"zp3.xm", big, {}}}));
    const std::string locked =
        str(writeArchive(dir / "locked.zip", ArchiveKind::Zip, {{"zp05.exe", big, {}}}, "secret"));
    const std::string volume =
        str(write(dir / "part1.rar", storedRar({{"zp05.exe", big, {}}}, true)));
    // The inner zip is itself one that reads, so it is refused for being inside an archive and not
    // for its content.
    const std::string nested =
        str(writeArchive(dir / "outer.zip", ArchiveKind::Zip,
                         {{"inner.zip", fileBytes(two), {}}, {"zp05.exe", big, {}}}));
    // A bound on one member gives an error that starts with "refused:", one on the archive names
    // the archive. The entry bound is inclusive: the three entries of two.zip fail at maxEntries 2
    // and pass at 3. An empty `error` means that the read has to succeed, and {} takes the default
    // limits.
    const std::vector<Case> cases = {
        {"a member that inflates past its declared size",
         lies + "/zp05.exe",
         {},
         "refused: inflates past the 100 bytes its header declares"},
        {"a member larger than the bound",
         two + "/zp1.exe",
         {.maxMemberBytes = 3000},
         "refused: larger than 3000 bytes"},
        {"more entries than the bound",
         two + "/zp1.exe",
         {.maxEntries = 2},
         two + " is refused: more than 2 entries"},
        {"as many entries as the bound", two + "/zp3.xm", {.maxEntries = 3}, ""},
        {"an encrypted member", locked + "/zp05.exe", {}, "refused: it is encrypted"},
        {"one volume of several",
         volume + "/zp05.exe",
         {},
         volume + " is refused: one part of an archive split over several files"},
        {"a path through an archive inside the archive",
         nested + "/inner.zip/zp1.exe",
         {},
         "archives inside archives are not opened"},
        {"the archive inside is never inflated",
         nested + "/inner.zip",
         {},
         "only zp*.exe and zp*.xm members are read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueSource files(c.limits);
        const IssueSource::Read read = files.read(c.path, INT32_MAX);
        EXPECT_EQ(read.error, c.error);
        // Bytes and an error exclude each other: a refused read hands out no part of the member.
        EXPECT_EQ(read.bytes.has_value(), c.error.empty());
    }
    // All that one pass inflates counts: three members of 4000 bytes.
    const auto everything = [](std::string_view) { return true; };
    // Scanned directly with a filter that keeps everything, so that all three members are inflated
    // in one pass. 3 * 4000 = 12000 is over 10000 and refused, while a bound of exactly 12000 lets
    // it pass.
    const ArchiveScan bounded = scanArchive(two, everything, {.maxInflatedBytes = 10000});
    EXPECT_EQ(bounded.outcome, ArchiveScan::Outcome::Refused);
    EXPECT_EQ(bounded.reason, "more than 10000 bytes inflated from it");
    EXPECT_EQ(scanArchive(two, everything, {.maxInflatedBytes = 12000}).outcome,
              ArchiveScan::Outcome::Read);
}

TEST(ArchiveBounds, WhatAnArchiveUnpacksToPassAMemberIsBounded) {
    // A member of zeros before the issue: a compressed tar, 7z or RAR must
    // unpack it to reach the issue, so a small file could stand for any
    // amount; a zip or a plain tar seeks past it.
    TempDir dir;
    // 3 MiB of zeros pack into very little and lie in front of the issue. That is over the 1 MiB
    // bound of the first read and under the 4 MiB of the second, so the two reads differ only in
    // the limit.
    const std::vector<ArchiveEntry> entries = {{"video.bin", Bytes(3 << 20, 0), {}},
                                               {"zp1.exe", issueTitled("Zephyrine 1."), {}}};
    const ArchiveLimits limits = {.maxUnpackedBytes = 1 << 20};
    const struct {
        ArchiveKind kind;
        const char* name;
        bool refused;
    } cases[] = {
        {ArchiveKind::TarGz, "run.tar.gz", true}, {ArchiveKind::TarBz2, "run.tar.bz2", true},
        {ArchiveKind::TarXz, "run.tar.xz", true}, {ArchiveKind::SevenZip, "run.7z", true},
        {ArchiveKind::Zip, "run.zip", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = str(writeArchive(dir / c.name, c.kind, entries));
        IssueSource files(limits);
        const IssueSource::Read read = files.read(archive + "/zp1.exe", INT32_MAX);
        EXPECT_EQ(read.error,
                  c.refused ? archive + " is refused: more than 1 MiB unpacked from it" : "");
        EXPECT_EQ(read.bytes.has_value(), !c.refused);
        // Under the bound, the same archive reads.
        EXPECT_TRUE(IssueSource({.maxUnpackedBytes = 4 << 20})
                        .read(archive + "/zp1.exe", INT32_MAX)
                        .bytes.has_value());
    }
    // What a kept member inflates counts too.
    const std::string issueOnly = str(writeArchive(dir / "one.tar.gz", ArchiveKind::TarGz,
                                                   {{"zp1.exe", issueTitled("Zephyrine 1."), {}}}));
    // scanArchive gives the bare reason; IssueSource puts the path and "is refused:" in front, as
    // in the reads above. The bound of 100 is printed in bytes where 1 << 20 was printed as 1 MiB.
    EXPECT_EQ(
        scanArchive(issueOnly, [](std::string_view) { return true; }, {.maxUnpackedBytes = 100})
            .reason,
        "more than 100 bytes unpacked from it");
}

TEST(ArchiveBounds, AnArchiveOfMoreThanAHundredThousandEntriesIsRefused) {
    TempDir dir;
    // One more than the default bound of 100000, the names running from e0. The one issue is put
    // last, beyond the bound, so a scan that merely stopped early would not find it either; the
    // outcome has to say Refused.
    std::vector<ArchiveEntry> entries(100001);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].name = "e" + std::to_string(i);
    entries.back() = {"zp05.exe", issueTitled("Zephyrine 5."), {}};
    const std::string many = str(writeArchive(dir / "many.zip", ArchiveKind::Zip, entries));
    const ArchiveScan scan = scanArchive(many);
    EXPECT_EQ(scan.outcome, ArchiveScan::Outcome::Refused);
    EXPECT_EQ(scan.reason, "more than 100000 entries");
    // A refusal comes with no members, so a partial listing cannot be taken for the whole.
    EXPECT_TRUE(scan.members.empty());
}

TEST(ArchiveBounds, UnsafeNamesLinksAndDevicesArePassedOverWithAWarningEach) {
    TempDir dir;
    const Bytes issue = issueTitled("Zephyrine 5.");
    // The third field is a link target, so zp03.exe is a symbolic link with no bytes. Only the
    // last entry is fit to read; the others must not stop the scan before it.
    const std::string archive = str(writeArchive(dir / "odd.tar.gz", ArchiveKind::TarGz,
                                                 {{"../zp01.exe", issue, {}},
                                                  {"/tmp/zp02.exe", issue, {}},
                                                  {"zp03.exe", {}, "/etc/passwd"},
                                                  {"zp05.exe", issue, {}}}));
    const std::string lha = str(write(dir / "odd.lzh", storedLha({{"C:zp04.exe", issue, {}}})));
    IssueSource files;
    const Host::ArchiveIssues inside = files.issuesIn(archive);
    ASSERT_EQ(inside.members.size(), 1u);
    EXPECT_EQ(inside.members[0].path, archive + "/zp05.exe");
    // A passed-over member is treated as absent, so its read fails like that of a name never
    // stored.
    EXPECT_EQ(files.read(archive + "/zp03.exe", INT32_MAX).error, "no such member in " + archive);
    // Its single member has a bad name, so the archive lists as empty rather than failing.
    EXPECT_TRUE(files.findFilesIn(lha, "*").empty());
    // Once for each archive, however often it is read.
    EXPECT_EQ(files.takeWarnings(),
              (std::vector<std::string>{
                  archive + ": ../zp01.exe: passed over: its name has a '..' part",
                  archive + ": /tmp/zp02.exe: passed over: its name starts with '/'",
                  archive + ": zp03.exe: passed over: it is a symbolic link",
                  lha + ": C:zp04.exe: passed over: its name starts with a drive letter"}));
    EXPECT_TRUE(files.takeWarnings().empty());
}

// The desktop host reads through archives: the reader's path, the folder it
// searches for the module, and the issues of an archive given alone.
TEST(ArchiveHosts, TheDesktopHostReadsPathsThroughArchives) {
    TempDir dir;
    const Bytes issue = issueTitled("Zephyrine 5.");
    const std::string archive = str(writeArchive(dir / "x.zip", ArchiveKind::Zip,
                                                 {{"zp05/zp05.exe", issue, {}},
                                                  {"zp05/zp05.xm", text("tune"), {}},
                                                  {"../zp9.exe", {}, {}}}));
    SdlHost host;
    // Capturing starts before the first call that opens the archive, since the warning about
    // ../zp9.exe is expected once, from whichever call scans it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.pathKind(archive), Host::PathKind::File);
    EXPECT_EQ(host.pathKind(archive + "/zp05/zp05.exe"), Host::PathKind::File);
    EXPECT_EQ(host.pathKind(archive + "/zp05"), Host::PathKind::Folder);
    // A member that is not there is a file that cannot be read, never "missing"
    // (which would send the reader searching the current folder).
    EXPECT_EQ(host.pathKind(archive + "/zp06.exe"), Host::PathKind::File);
    EXPECT_EQ(host.pathKind(str(dir / "nothing/zp05.exe")), Host::PathKind::Missing);
    EXPECT_EQ(host.readRegularFile(archive + "/zp05/zp05.exe", INT32_MAX), issue);
    // A failed read returns no bytes and tells the reason on stderr, where it is checked below.
    EXPECT_EQ(host.readRegularFile(archive + "/zp06.exe", INT32_MAX), std::nullopt);
    EXPECT_EQ(host.findFilesIn(archive + "/zp05", "zp*.xm"), std::vector<std::string>{"zp05.xm"});
    const Host::ArchiveIssues inside = host.issuesInArchive(archive);
    ASSERT_EQ(inside.members.size(), 1u);
    EXPECT_EQ(inside.members[0].path, archive + "/zp05/zp05.exe");
    // The whole output is compared: one warning for the archive across all these calls and one
    // error for the failed read. The pathKind calls on absent files print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zp_w32: warning: " + archive +
                  ": ../zp9.exe: passed over: its name has a '..' part\n" + "zp_w32: " + archive +
                  "/zp06.exe: no such member in " + archive + "\n");
}

TEST(ArchiveTools, ZptoolReadsIssuesThroughArchivesButCheckDoesNot) {
    TempDir dir;
    // The stored order, 10, 5 and Special, differs from the shelf order. Sorting the titles as
    // text would put 10 before 5, and sorting by file name would put zp04.exe first, so the check
    // below holds only if the number in the title counts.
    const std::string archive =
        str(writeArchive(dir / "old.lha", ArchiveKind::Lha,
                         {{"zp10.exe", issueTitled("Zephyrine 10."), {}},
                          {"zp05\\zp05.exe", issueTitled("Zephyrine 5."), {}},
                          {"zp04.exe", issueTitled("Special"), {}}}));
    const std::string member = archive + "/zp05/zp05.exe";

    const ToolRun info = zptool({"info", member});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("Title           Zephyrine 5."), std::string::npos) << info.out;
    // The archive alone: its first issue in shelf order (5 before 10 and the one without).
    const ToolRun first = zptool({"info", archive});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("File            " + member), std::string::npos) << first.out;

    const ToolRun render =
        zptool({"render", member, "--keys", "Enter", "-o", str(dir / "shot.png")});
    EXPECT_EQ(render.code, 0) << render.err;
    // The same issue from a plain file has to give the same PNG byte for byte, so the way it was
    // reached leaves no trace in the picture.
    const ToolRun fromFile =
        zptool({"render", str(write(dir / "zp05.exe", issueTitled("Zephyrine 5."))), "--keys",
                "Enter", "-o", str(dir / "file.png")});
    EXPECT_EQ(fileBytes(dir / "shot.png"), fileBytes(dir / "file.png"));

    const ToolRun extract = zptool({"extract", member, "-o", str(dir / "out")});
    EXPECT_EQ(extract.code, 0) << extract.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "stub.exe"));
    // rfind from position 0 tests for a prefix: the output has to begin with the path inside the
    // archive.
    EXPECT_EQ(extract.out.rfind(member + ": ", 0), 0u) << extract.out;

    const ToolRun missing = zptool({"info", archive + "/zp06.exe"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "zptool: " + archive + "/zp06.exe: no such member in " + archive + "\n");
    // check takes the path as a plain file, so the archive itself is judged and fails as no issue.
    const ToolRun check = zptool({"check", archive});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("not an issue file"), std::string::npos) << check.out;
}

}  // namespace
