/*
 * Converts code page text to UTF-8 through a table of the 128 upper bytes, which the system's
 * converter fills. codepageToUtf8 gets the table from upperHalf, which builds it on the first use
 * of a name and keeps it for later calls.
 */
#include "common/codepage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <array>
#include <mutex>
#include <unordered_map>

namespace {

// The UTF-8 form of each of the 128 upper bytes, worked out once per code page.
using UpperHalf = std::array<std::string, 128>;

#ifdef _WIN32
// Windows has no iconv; its own tables of the OEM code pages give the same
// characters for the upper half as glibc's.
UpperHalf buildUpperHalf(const std::string& codepage) {
    UpperHalf table;
    // U+FFFD in UTF-8 goes in first, so a byte that fails to convert, or a whole code page with an
    // unlisted name, keeps it.
    table.fill("\xEF\xBF\xBD");
    UINT number = 0;
    if (codepage == "CP437") number = 437;
    if (codepage == "CP850") number = 850;
    if (codepage == "CP852") number = 852;
    if (number == 0) return table;
    for (int b = 0; b < 128; ++b) {
        const char in = static_cast<char>(0x80 + b);
        wchar_t wide[2];
        const int wideLength = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, &in, 1, wide, 2);
        if (wideLength <= 0) continue;
        char out[8];
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out, sizeof out, nullptr, nullptr);
        if (length > 0) table[b].assign(out, static_cast<size_t>(length));
    }
    return table;
}
#else
UpperHalf buildUpperHalf(const std::string& codepage) {
    UpperHalf table;
    iconv_t cd = iconv_open("UTF-8", codepage.c_str());
    for (int b = 0; b < 128; ++b) {
        table[b] = "\xEF\xBF\xBD";
        // Without a converter the loop still runs, so that all 128 entries get the replacement
        // character.
        if (cd == reinterpret_cast<iconv_t>(-1)) continue;
        char in = static_cast<char>(0x80 + b);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // Returns the converter to its initial state, so that one byte's conversion cannot affect
        // the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
            table[b].assign(out, outPtr);
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return table;
}
#endif

// The lock covers both the search and the building, so two threads cannot build or insert at once.
// The reference stays good after the lock is released: unordered_map does not move its elements
// when it grows, and nothing here erases or changes one.
const UpperHalf& upperHalf(const std::string& codepage) {
    static std::mutex mutex;
    static std::unordered_map<std::string, UpperHalf> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(codepage);
    if (it == tables.end()) it = tables.emplace(codepage, buildUpperHalf(codepage)).first;
    return it->second;
}

}  // namespace

std::string codepageToUtf8(std::string_view bytes, const std::string& codepage) {
    const UpperHalf& table = upperHalf(codepage);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += table[b - 0x80];
        }
    }
    return out;
}
