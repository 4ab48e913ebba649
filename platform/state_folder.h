#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "common/host.h"

// The desktop reader's state files (the shelf's reading positions), in a
// folder of the user's own: $XDG_STATE_HOME/zp-reader (an absolute
// XDG_STATE_HOME only), else ~/.local/state/zp-reader; on Windows where
// SDL_GetPrefPath says. Nothing when neither is known.
std::optional<std::filesystem::path> stateFolder();

// The file `name` in `folder`, as Host::readStateFile answers.
Host::StateFile readStateFileIn(const std::filesystem::path& folder, std::string_view name,
                                int64_t maxBytes);
// Writes it through writeFileReplacing, readable by the user alone, creating
// the folder (the user's alone) when it is missing.
bool writeStateFileIn(const std::filesystem::path& folder, std::string_view name,
                      std::span<const uint8_t> bytes);
// Renames it to NAME.bad and writes one warning on stderr, naming the file and
// `reason`, and where it went; whether it moved.
bool setStateFileAsideIn(const std::filesystem::path& folder, std::string_view name,
                         std::string_view reason);
