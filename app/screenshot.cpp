/*
 * Picks an unused file name for a screenshot and encodes the framebuffer as PNG; writing the file
 * is left to the caller.
 */
#include "app/screenshot.h"

#include <cstdio>
#include <span>

#include "common/host.h"
#include "common/screen_size.h"
#include "screens/png_encoder.h"
#include "screens/screen.h"

std::optional<std::string> freeScreenshotName(Host& host) {
    for (int number = 1; number <= 999; ++number) {
        char name[32] = {};
        // Number 7 gives zp_shot_007.png, 15 characters and the terminator.
        std::snprintf(name, sizeof name, "zp_shot_%03d.png", number);
        if (!host.fileExists(name)) return name;
    }
    return std::nullopt;
}

std::vector<uint8_t> screenshotPng(const Screen& screen) {
    return encodeRgbPng(screen.pixels(), kScreenWidth, kScreenHeight);
}
