#include "platform/desktop_diagnostics.h"

#include <cstdio>

const Diagnostics& desktopDiagnostics() {
    // Unbuffered stderr, one write a line, as the reader wrote before.
    static const Diagnostics diagnostics(
        "zp_w32", [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); });
    return diagnostics;
}
