#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/tool_run.h"

// For the tests only (the support library itself goes without GoogleTest).

// A run that failed the job with one line on stderr, "zptool: LINE".
inline void expectOneLine(const ToolRun& run, const std::string& line) {
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.err, "zptool: " + line + "\n");
}
