/*
 * Guards a program's work with two layers of catch, the second for failures while reporting the
 * first.
 */
#include "common/last_resort.h"

#include <exception>
#include <string>

#include "common/printable_name.h"

int runWithLastResort(const char* program, const std::function<int()>& work, std::FILE* err) {
    // Copied without allocating, since memory may be what ran out.
    char what[4096] = "an unexpected error";
    try {
        return work();
    } catch (const std::exception& e) {
        // Cuts a text longer than 4095 bytes and still terminates it.
        std::snprintf(what, sizeof what, "%s", e.what());
    } catch (...) {
    }
    try {
        std::fprintf(err, "%s: %s\n", program, printableName(what).c_str());
    } catch (...) {
        // Prints without the exception's text, so it builds no string.
        std::fprintf(err, "%s: out of memory\n", program);
    }
    std::fflush(err);
    return 1;
}
