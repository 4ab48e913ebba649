#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names of an archive's members, as the archive stores them, are
// untrusted: they are compared and shown, never used as paths to write to.

// The member's name with a leading "./" and repeated or trailing '/' taken out
// ("./zp05//zp05.exe" is "zp05/zp05.exe").
std::string tidyMemberName(std::string_view name);

// Why a member is passed over for its name: an empty name, one that starts
// with '/', holds a '\', begins with a drive letter ("C:") or has a ".." part.
// Nothing for a name that stays inside the archive.
std::optional<std::string> unsafeMemberNameReason(std::string_view name);

// Whether a member's bytes are ever inflated: only issues and their modules,
// "zp*.exe" and "zp*.xm" by the last part of the name, ASCII case ignored.
bool isInflatedMemberName(std::string_view name);

// Whether two member names are the same with ASCII case ignored.
bool sameMemberName(std::string_view a, std::string_view b);

// The last part of a member's name ("zp05.exe" of "zp05/zp05.exe").
std::string_view memberBaseName(std::string_view name);
// Everything before the last '/', empty for a member at the top.
std::string_view memberFolder(std::string_view name);
