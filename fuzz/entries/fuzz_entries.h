#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// What each fuzz target does with one input. The fuzzers call these, and the
// regression test replays the kept inputs through them, so a fix is checked by
// the same path that found the fault.
namespace fuzz_entries {

// A folder of this process's own under the system's temporary folder, made on
// the first call and removed when the process exits: where a target's files go.
const std::filesystem::path& scratchFolder();

// [key count k][k key bytes][issue image], k at most 16: builds a ReaderSession
// from the image, draws the title, then presses the keys one pass at a time,
// drawing each screen the keys reach the first time it is reached (a screen is
// its state, item, article page and contents page). Saved articles land in
// `saveDir`.
void runIssue(std::span<const uint8_t> input, const std::filesystem::path& saveDir);

// The whole input as an article: its text as export and cat lay it out and as
// grep writes it. False when the two differ, or when the layout holds more
// cells than the bytes can place (8 a byte, and a cut row for each LF).
bool runArticleText(std::span<const uint8_t> input);

// The whole input as a GIF slot, decoded into a picture buffer and palette.
void runGif(std::span<const uint8_t> input);

// [x:4][y:4][normal:4][highlight:4][font length:2][font][text]: one drawText call.
void runDrawText(std::span<const uint8_t> input);

// The input as an issue file under `workDir`: extract it, and when extract
// calls it packable, pack the folder again. False when that round trip does
// not give the input's bytes back.
bool runExtractPack(std::span<const uint8_t> input, const std::filesystem::path& workDir);

// [options:1] then files, each [name length n:1][name:n][length:4][bytes]:
// a folder under `workDir` holding those files (names kept to letters, digits,
// '.', '_' and '-'), packed by `zptool pack` (--force when bit 0 of the
// options is set, --translit for bit 1). False when pack reports success but
// wrote no issue that opens.
bool runPack(std::span<const uint8_t> input, const std::filesystem::path& workDir);

}  // namespace fuzz_entries
