#pragma once

#include <iosfwd>

#include "common/diagnostics.h"

// What zptool says on `err`: "zptool: ..." lines (see Diagnostics).
Diagnostics zptoolDiagnostics(std::ostream& err);
