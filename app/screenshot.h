#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Host;
class Screen;

// The name F12 saves under: zp_shot_NNN.png with the lowest number from 001
// that no file in the host's current folder has yet. Nothing when all are taken.
std::optional<std::string> freeScreenshotName(Host& host);

// The framebuffer as a 640x480 PNG: the same bytes that `zptool render` writes
// for the screen. Empty when it could not be encoded.
std::vector<uint8_t> screenshotPng(const Screen& screen);
