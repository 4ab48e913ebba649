#pragma once

#include "bench/ratio_table.h"

// zptool export html, export text, cat and grep over an article of a million
// "a" LF (the pen keeps its column at each lone LF) against an article of the
// same size in CR LF lines: each the best CPU time and the least peak resident
// set of `repetitions` interleaved runs. Sets "<command> lf time", "<command>
// crlf time", "<command> lf peak" and "<command> crlf peak" for each command.
void measureBareLf(RatioTable& table, int repetitions);
