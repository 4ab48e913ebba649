#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an issue is and where it is looked for, in one place for every host
// and front end: the desktop reader and its shelf, the browser, zptool's
// commands and the tests' hosts all ask here.

// --- Names -----------------------------------------------------------------

// Issues and their modules by file name ('*' and '?', ASCII case ignored).
inline constexpr std::string_view kIssuePattern = "zp*.exe";
inline constexpr std::string_view kModulePattern = "zp*.xm";

// The archives a folder may hold issues in, by their usual names. Which of
// them are archives is for libarchive to say (issue_source.h), within the
// formats the README names.
inline constexpr std::string_view kArchivePatterns[] = {
    "*.zip", "*.lha", "*.lzh", "*.7z", "*.rar", "*.tar", "*.tar.*", "*.tgz", "*.tbz2", "*.txz"};

bool isIssueName(std::string_view name);
bool isModuleName(std::string_view name);
bool hasArchiveSuffix(std::string_view name);

// --- Sizes -----------------------------------------------------------------

// The reader addresses the image with signed 32-bit offsets, so no issue is
// larger; a larger file is refused before any of it is read.
inline constexpr int64_t kMaxIssueBytes = std::numeric_limits<int32_t>::max();
// The largest module file read for the music: tracker modules are a few MiB
// at most, and a larger file is refused before any of it is read.
inline constexpr int64_t kMaxModuleBytes = int64_t{64} << 20;

// --- Order -----------------------------------------------------------------

// The order of a folder's (or an archive folder's) listing, the same for every
// host: ASCII letters compared as capitals, as a case-insensitive file system
// lists them, then byte for byte so that the order is total.
bool listingLess(std::string_view a, std::string_view b);
void sortListing(std::vector<std::string>& names);

// --- The module ------------------------------------------------------------

// The module that plays with the issue file `issueName` among the module files
// beside it (`names`, in listing order): the one named after the issue's own
// stem ("zp05.exe" plays "zp05.xm", ASCII case ignored), else the first zp*.xm.
// Its index in `names`, or -1 when none plays.
int64_t moduleFor(std::string_view issueName, std::span<const std::string> names);

// --- What a file's trailer must hold ---------------------------------------

// How much of an issue a use needs the trailer (its last 8 bytes) to promise.
enum class IssueNeed {
    Directory,   // a directory inside the file, even an empty one
    Slots,       // a directory inside the file that holds at least one slot
    WellFormed,  // a directory of whole entries inside the file, and the data block too
};

// What each use asks.
// The reader (zp_w32 PATH and its search), the shelf, the first issue of an
// archive, render, cat and the exports: a slot to show.
inline constexpr IssueNeed kNeedToShow = IssueNeed::Slots;
// check, info, grep and the browser's page: every rule of the trailer, so
// that grep names the reason info gives.
inline constexpr IssueNeed kNeedToReport = IssueNeed::WellFormed;
// extract: a directory to list.
inline constexpr IssueNeed kNeedToExtract = IssueNeed::Directory;
// A candidate (a zp*.exe file, a file named like an archive, a path the user
// gave) whose trailer holds this is an issue, even when it is an archive too
// (a self-extracting one); any other candidate is offered to libarchive, and
// is an archive when libarchive reads it. So a stored zip whose last bytes
// happen to name a directory inside it is an archive everywhere.
inline constexpr IssueNeed kNeedToStayAnIssue = IssueNeed::WellFormed;

// What is wrong with a trailer for a need: the first problem that applies.
enum class TrailerProblem {
    None,
    TooShort,          // fewer bytes than the trailer takes
    DataOutside,       // the data block starts before the file or in the trailer
    DirectorySize,     // a directory size that is not 8 plus a multiple of 8
    DirectoryOutside,  // the directory starts before the file or in the trailer
    NoSlots,           // a directory of the end mark alone
};

// The trailer of a file of `fileSize` bytes whose last 8 bytes read as
// `appendedSize` and `directorySize` (little-endian), judged for `need`.
TrailerProblem trailerProblem(int64_t fileSize, int32_t appendedSize, int32_t directorySize,
                              IssueNeed need);
