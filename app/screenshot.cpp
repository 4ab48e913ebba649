#include "app/screenshot.h"

#include <cstdio>
#include <span>
#include <system_error>
#include <vector>

#include "common/file_writer.h"
#include "common/screen_size.h"
#include "screens/png_encoder.h"
#include "screens/screen.h"

std::optional<SaveOutcome> saveScreenshot(const Screen& screen,
                                          const std::filesystem::path& folder) {
    for (int number = 1; number <= 999; ++number) {
        char name[32] = {};
        std::snprintf(name, sizeof name, "zp_shot_%03d.png", number);
        const std::filesystem::path path = folder / name;
        std::error_code error;
        // symlink_status: a dangling link also takes its number.
        if (std::filesystem::symlink_status(path, error).type() !=
            std::filesystem::file_type::not_found) {
            continue;
        }
        const std::vector<uint8_t> png = encodeRgbPng(screen.pixels(), kScreenWidth, kScreenHeight);
        return SaveOutcome{name, !png.empty() && writeFileReplacing(path, png)};
    }
    return std::nullopt;
}
