#pragma once

#include <string>
#include <string_view>

// Converts text in a DOS code page ("CP437", "CP852") to UTF-8 with iconv (the
// system's own code page tables on Windows).
// Bytes below 0x80 stay as they are; a byte the code page cannot map becomes U+FFFD.
std::string codepageToUtf8(std::string_view bytes, const std::string& codepage = "CP437");
