#pragma once

#include <cstdio>
#include <functional>

// What each program's main runs its work in: an exception that would leave
// main (a library's, or memory running out) ends the run with one line on
// `err`, "PROGRAM: WHAT" (its text made printable, as it may hold a path), and
// exit code 1, not with the runtime's abort. The work's own exit code otherwise.
int runWithLastResort(const char* program, const std::function<int()>& work,
                      std::FILE* err = stderr);
