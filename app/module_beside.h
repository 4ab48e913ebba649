#pragma once

#include <optional>
#include <string>

class Host;

// The module that plays with the issue at `issuePath`: of the .xm files beside
// it, the one common/issue_policy.h's moduleFor chooses (the issue's own
// stem, else the first zp*.xm).
// Its name as the host found it, or none.
std::optional<std::string> moduleBeside(Host& host, const std::string& issuePath);
