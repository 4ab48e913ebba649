/*
 * Passes each declared argument or option on to a CLI11 App, bound to a variable of the caller.
 * CLI11 keeps a reference to that variable and writes it while parsing, so it must outlive the
 * parse; the function given to onRun then finds the values filled in. The declaring methods return
 * the object so that calls can be chained.
 */
#include "tools/commands/command_options.h"

#include <CLI/CLI.hpp>
#include <utility>

CommandOptions& CommandOptions::argument(const std::string& name, std::string& value,
                                         const std::string& help) {
    command_.add_option(name, value, help)->required();
    return *this;
}

CommandOptions& CommandOptions::argument(const std::string& name, int32_t& value,
                                         const std::string& help) {
    command_.add_option(name, value, help)->required();
    return *this;
}

CommandOptions& CommandOptions::arguments(const std::string& name, std::vector<std::string>& values,
                                          const std::string& help) {
    command_.add_option(name, values, help)->required();
    return *this;
}

CommandOptions& CommandOptions::required(const std::string& names, std::string& value,
                                         const std::string& help) {
    command_.add_option(names, value, help)->required();
    return *this;
}

CommandOptions& CommandOptions::option(const std::string& names, std::string& value,
                                       const std::string& help, bool showDefault) {
    CLI::Option* option = command_.add_option(names, value, help);
    // Copies the variable's current value into the help text, so a default assigned after this
    // call would not show there.
    if (showDefault) option->capture_default_str();
    return *this;
}

CommandOptions& CommandOptions::choice(const std::string& names, std::string& value,
                                       const std::string& help, std::vector<std::string> choices) {
    // Words outside `choices` are refused during parsing, before the command runs. The default
    // already in `value` does not go through this check.
    command_.add_option(names, value, help)
        ->check(CLI::IsMember(std::move(choices)))
        ->capture_default_str();
    return *this;
}

CommandOptions& CommandOptions::flag(const std::string& names, bool& value,
                                     const std::string& help) {
    command_.add_flag(names, value, help);
    return *this;
}

CommandOptions& CommandOptions::footer(const std::string& text) {
    command_.footer(text);
    return *this;
}

void CommandOptions::onRun(std::function<void()> run) { command_.callback(std::move(run)); }
