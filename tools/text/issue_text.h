#pragma once

#include <memory>
#include <string>

#include "common/code_page_table.h"
#include "magazine/magazine.h"
#include "tools/support/result.h"

// The code page named by --codepage (a CodePageTable name); cp437 for anything else.
const CodePageTable& codePageNamed(const std::string& name);

// The code page of --codepage for this issue: the one named, or with "auto"
// the one CodePageGuess finds in the font and texts, reading the bytes
// whose glyphs the issue redrew as the letters drawn.
CodePageTable codePageFor(const std::string& option, const Archive& archive);
