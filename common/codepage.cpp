#include "common/codepage.h"

#include <iconv.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace {

// The UTF-8 form of each of the 128 upper bytes, worked out once per code page.
using UpperHalf = std::array<std::string, 128>;

UpperHalf buildUpperHalf(const std::string& codepage) {
    UpperHalf table;
    iconv_t cd = iconv_open("UTF-8", codepage.c_str());
    for (int b = 0; b < 128; ++b) {
        table[b] = "\xEF\xBF\xBD";
        if (cd == reinterpret_cast<iconv_t>(-1)) continue;
        char in = static_cast<char>(0x80 + b);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
            table[b].assign(out, outPtr);
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return table;
}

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
