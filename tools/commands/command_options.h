#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// A subcommand's arguments and options, as each command's source declares
// them. CLI11 (header-only in the version Debian ships) costs seconds of
// compile time in every source that includes it; this class and zptool.cpp,
// which parses the line, are the only two that do.
class CommandOptions {
  public:
    explicit CommandOptions(CLI::App& command) : command_(command) {}

    // Positional arguments, each one required.
    CommandOptions& argument(const std::string& name, std::string& value, const std::string& help);
    CommandOptions& argument(const std::string& name, int32_t& value, const std::string& help);
    CommandOptions& arguments(const std::string& name, std::vector<std::string>& values,
                              const std::string& help);

    // An option with a value ("-o,--output"): required, optional, or one of
    // `choices`. The help shows an optional option's default when it has one
    // worth showing, a choice's always.
    CommandOptions& required(const std::string& names, std::string& value, const std::string& help);
    CommandOptions& option(const std::string& names, std::string& value, const std::string& help,
                           bool showDefault = false);
    CommandOptions& choice(const std::string& names, std::string& value, const std::string& help,
                           std::vector<std::string> choices);
    CommandOptions& flag(const std::string& names, bool& value, const std::string& help);

    // Text after the options in --help.
    CommandOptions& footer(const std::string& text);
    // What runs when the command is on the line and it parsed.
    void onRun(std::function<void()> run);

  private:
    CLI::App& command_;
};
