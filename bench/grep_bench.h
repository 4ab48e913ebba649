#pragma once

#include "bench/ratio_table.h"

// zptool grep over a hundred copies of the bench issue against GNU grep over
// the same copies' `zptool export text` output: each the best CPU time (user
// and system, of the child process) of `repetitions` interleaved runs.
void measureGrep(RatioTable& table, int repetitions);
