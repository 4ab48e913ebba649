#pragma once

#include "common/diagnostics.h"

// What zp_w32 says on stderr, from its command line, its window and its host:
// "zp_w32: ..." lines (see Diagnostics).
const Diagnostics& desktopDiagnostics();
