#pragma once

#include <string>

// Why an issue file cannot be opened for reading (the system's reason), or an
// empty string when it can. A directory counts as one that cannot.
std::string issueOpenFailure(const std::string& path);
