#pragma once

#include <memory>
#include <string>

#include "magazine/magazine.h"
#include "tools/support/result.h"
#include "tools/text/code_page_table.h"

// An issue opened as the reader opens it, for the commands that read its
// texts (export, cat, grep); the reason as openIssue words it.
Result<std::unique_ptr<Magazine>> openMagazine(const std::string& path);

// The code page named by --codepage (cp437 or cp852); cp437 for anything else.
const CodePageTable& codePageNamed(const std::string& name);
