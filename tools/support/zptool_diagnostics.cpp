/*
 * Gives Diagnostics the zptool name and the caller's stream.
 */
#include "tools/support/zptool_diagnostics.h"

Diagnostics zptoolDiagnostics(std::ostream& err) { return Diagnostics("zptool", err); }
