/*
 * Cleans up member names, judges whether they stay inside the archive, and splits and compares
 * them. Tidying keeps a leading '/' and any ".." part, so the judging can still refuse a tidied
 * name.
 */
#include "archives/member_name.h"

#include <algorithm>

#include "common/issue_policy.h"

std::string tidyMemberName(std::string_view name) {
    std::string tidy;
    if (name.empty()) return tidy;
    size_t at = 0;
    // Running while `at` equals the size lets a trailing slash yield one last empty part, which is
    // skipped.
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(at, end - at);
        // "." parts say nothing; empty parts come of doubled or trailing slashes.
        // A leading '/' is kept so that the name is still judged absolute.
        if (part == "." || (part.empty() && !(at == 0 && end == 0))) {
            at = end + 1;
            continue;
        }
        // No separator follows a kept root: "/a//b" grows as "/", "/a", "/a/b". A name of only "."
        // parts ends up empty.
        if (!tidy.empty() && tidy != "/") tidy += '/';
        tidy += part.empty() ? "/" : std::string(part);
        at = end + 1;
    }
    return tidy;
}

std::optional<std::string> unsafeMemberNameReason(std::string_view name) {
    if (name.empty()) return "it has no name";
    if (name.front() == '/') return "its name starts with '/'";
    if (name.find('\\') != std::string_view::npos) return "its name holds a '\\'";
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.size() >= 2 && letter(name[0]) && name[1] == ':') {
        return "its name starts with a drive letter";
    }
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        // Whole parts are compared, so "a..b" passes and "a/../b" does not.
        if (name.substr(at, end - at) == "..") return "its name has a '..' part";
        at = end + 1;
    }
    return std::nullopt;
}

bool isInflatedMemberName(std::string_view name) {
    const std::string_view base = memberBaseName(name);
    return isIssueName(base) || isModuleName(base);
}

std::string_view memberBaseName(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The result is a view into `name` and must not outlive it.
std::string_view memberFolder(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash);
}

bool sameMemberName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Names of different lengths are unequal; bytes outside the ASCII letters must match exactly.
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}
