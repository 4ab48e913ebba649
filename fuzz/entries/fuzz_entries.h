#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// What each fuzz target does with one input. The fuzzers call these, and the
// regression test replays the kept inputs through them, so a fix is checked by
// the same path that found the fault, and checks that each input still gives
// the outcome recorded when it was kept.
namespace fuzz_entries {

// Whether the caller wants the outcome line. The fuzzers want only the checks:
// hashing a screen costs more than drawing it.
enum class Want { Checks, Outcome };

// What one input did. `passed` is false when a check that the fuzzer aborts on
// failed. `line`, filled for Want::Outcome (for Checks it may stay empty), says
// in one short line what the input gave (hashes are FNV-1a 64 in hex): it
// follows from the input's bytes alone, never from addresses, timing or the
// work folder's name, so that it is the same on every build.
struct Outcome {
    bool passed = true;
    std::string line;
};

// A folder of this process's own under the system's temporary folder, made on
// the first call and removed when the process exits: where a target's files go.
const std::filesystem::path& scratchFolder();

// Writes `bytes` as the file at `path`, replacing what was there.
void writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// [key count k][k key bytes][issue image], k at most 16: builds a ReaderSession
// from the image, draws the title, then presses the keys one pass at a time,
// drawing each screen the keys reach the first time it is reached (a screen is
// its state, item, article page and contents page). Saved articles land in
// `saveDir`. Outcome: the issue verdict, the screens drawn and a hash over
// them all, e.g. "issue screens=5 pixels=HASH", or "not-an-issue ... reason=WHY".
Outcome runIssue(std::span<const uint8_t> input, const std::filesystem::path& saveDir, Want want);

// The whole input as an article: its text as export and cat lay it out and as
// grep writes it. False when the two differ, or when the layout holds more
// cells than the bytes can place (8 a byte, and a cut row for each LF).
// Outcome: "agree" or "differ", the lines laid out and hashes of their cells
// and of the grep text.
Outcome runArticleText(std::span<const uint8_t> input, Want want);

// [options:1][pattern][LF][issue image]: zptool grep over the issue's articles,
// with the pattern's options in bits 0 to 2 of the options (-i, -F, -w), the
// output's in bits 3 to 5 (-v, -o, --color=always) and context lines (-C) in
// bits 6 and 7. False when searching the articles whole selects other lines
// than searching every line alone (unless a line was over the limits).
// Outcome: "bad-pattern", "not-an-issue", or the lines selected, the errors
// and a hash of what grep printed.
Outcome runGrep(std::span<const uint8_t> input, Want want);

// The whole input as a GIF slot, decoded into a picture buffer and palette.
// Outcome: "decoded" or "stopped", the picture's size, a hash of the picture
// buffer and palette, and giflib's or the reader's reason for a stop.
Outcome runGif(std::span<const uint8_t> input, Want want);

// [x:4][y:4][normal:4][highlight:4][font length:2][font][text]: one drawText call.
// Outcome: a hash of the framebuffer it drew on.
Outcome runDrawText(std::span<const uint8_t> input, Want want);

// The input as an issue file under `workDir`: extract it, and when extract
// calls it packable, pack the folder again. False when that round trip does
// not give the input's bytes back. Outcome: how far the round trip went
// (extract's exit code when it refused), with a hash of the folder extracted.
Outcome runExtractPack(std::span<const uint8_t> input, const std::filesystem::path& workDir,
                       Want want);

// [options:1] then files, each [name length n:1][name:n][length:4][bytes]:
// a folder under `workDir` holding those files (names kept to letters, digits,
// '.', '_' and '-'), packed by `zptool pack` (--force when bit 0 of the
// options is set, --translit for bit 1). False when pack reports success but
// wrote no issue that opens. Outcome: pack's exit code and a hash of the issue
// it wrote.
Outcome runPack(std::span<const uint8_t> input, const std::filesystem::path& workDir, Want want);

// The input as a folder's manifest.json, parsed and checked as pack reads it
// (IssueFolder::parse, what IssueFolder::load does after reading the file).
// False when a refusal's reason is more than one line, or when a manifest
// read, written back as extract writes it and read again, gives pack another
// folder. Outcome: "refused" with a hash of the reason, or "read", the slots
// and a hash of what pack takes from them.
Outcome runManifest(std::span<const uint8_t> input, Want want);

// The input as an archive file under `workDir`, read in one pass by
// scanArchive with small bounds, every issue and module in it inflated. False
// when what it found breaks a promise: a member named so that it could leave
// a folder, listed twice, or inflated past the bounds or its declared size,
// bytes for a member that is no issue or module, or members of an archive
// refused as a whole. Outcome: "not-an-archive", "refused", or the members,
// how many were inflated, the warnings and a hash of names, sizes and bytes.
Outcome runArchive(std::span<const uint8_t> input, const std::filesystem::path& workDir, Want want);

}  // namespace fuzz_entries
