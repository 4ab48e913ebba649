/*
 * Gathers the digits in 64 bits and applies the sign last, clamping on the way.
 */
#include "magazine/decimal.h"

#include <cctype>
#include <limits>

int32_t parseDecimal(const char* s) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        value = value * 10 + (*s - '0');
        // Clamping at 2147483648 after each digit keeps the next multiplication within 64 bits and
        // still lets -2147483648 through.
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > kLimit - 1 ? kLimit - 1 : value);
}
