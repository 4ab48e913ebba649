#pragma once

#include <filesystem>
#include <optional>

#include "app/navigation.h"

class Screen;

// Saves the framebuffer as a 640x480 PNG, zp_shot_NNN.png with the lowest
// number from 001 that no file in `folder` has yet: the same bytes that
// `zptool render` writes for the screen. Nothing when all numbers are taken.
std::optional<SaveOutcome> saveScreenshot(const Screen& screen,
                                          const std::filesystem::path& folder = ".");
