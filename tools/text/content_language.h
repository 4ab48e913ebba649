#pragma once

#include <string>

#include "common/code_page_table.h"

class Magazine;

// The language tag an edition of the issue gets when none is given: "hu" where
// its articles or contents, decoded in `codePage`, hold one of the letters
// only Hungarian writes (ő, ű, Ő, Ű), else "en".
std::string defaultLanguage(Magazine& magazine, const CodePageTable& codePage);
