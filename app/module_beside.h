#pragma once

#include <optional>
#include <string>

class Host;

// The module that plays with the issue at `issuePath`: the .xm of the issue's
// own file stem beside it (letter case ignored), else the first zp*.xm there.
// Its name as the host found it, or none.
std::optional<std::string> moduleBeside(Host& host, const std::string& issuePath);
