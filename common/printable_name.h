#pragma once

#include <string>
#include <string_view>

// A name that comes from outside (a file or member name, a path, a line that
// holds one) as it may go to a terminal or a log: C0 control bytes, DEL, the C1
// controls (U+0080 to U+009F, each of their two bytes) and every byte that is
// not part of valid UTF-8 are written as \xHH; spaces and valid UTF-8 stay as
// they are. So an escape sequence in a name cannot retitle or clear a
// terminal, and a newline in it cannot forge a line of output.
std::string printableName(std::string_view name);
