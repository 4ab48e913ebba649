#include "platform/file_search.h"

#include <algorithm>

#include "common/ascii_case.h"

bool caseInsensitiveLess(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(asciiUpper(x)) <
               static_cast<unsigned char>(asciiUpper(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    return a < b;
}

std::vector<std::string> findFiles(std::string_view pattern,
                                   const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        // A directory, FIFO or device named like an issue or module is not
        // one, and must not stand before a file that is (links count as what
        // they point to).
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (wildcardMatch(pattern, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), caseInsensitiveLess);
    return names;
}
