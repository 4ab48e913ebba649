#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// What each fuzz target does with one input. The fuzzers call these, and the
// regression test replays the kept inputs through them, so a fix is checked by
// the same path that found the fault.
namespace fuzz_entries {

// [key count k][k key bytes][issue image]: builds the Magazine from the image,
// draws every screen, then presses the keys one pass at a time. Saved articles
// land in `saveDir`.
void runIssue(std::span<const uint8_t> input, const std::filesystem::path& saveDir);

// The whole input as a GIF slot, decoded into a picture buffer and palette.
void runGif(std::span<const uint8_t> input);

// [x:4][y:4][normal:4][highlight:4][font length:2][font][text]: one drawText call.
void runDrawText(std::span<const uint8_t> input);

// The input as an issue file under `workDir`: extract it, and when extract
// calls it packable, pack the folder again. False when that round trip does
// not give the input's bytes back.
bool runExtractPack(std::span<const uint8_t> input, const std::filesystem::path& workDir);

}  // namespace fuzz_entries
