#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// zptool's command line, over CLI11. CLI11 (header-only in the version Debian
// ships) costs seconds of compile time in every source that includes it:
// command_parser.cpp is the only one that does.

// One command's arguments and options, as the command's own source declares them.
class CommandOptions {
  public:
    explicit CommandOptions(CLI::App& command) : command_(command) {}

    // Positional arguments, each one required.
    CommandOptions& argument(const std::string& name, std::string& value, const std::string& help);
    CommandOptions& argument(const std::string& name, int32_t& value, const std::string& help);
    CommandOptions& arguments(const std::string& name, std::vector<std::string>& values,
                              const std::string& help);
    // Any number of them, none too.
    CommandOptions& optionalArguments(const std::string& name, std::vector<int32_t>& values,
                                      const std::string& help);

    // An option with a value ("-o,--output"): required, optional, or one of
    // `choices`. The help shows an optional option's default when asked to,
    // a choice's always.
    CommandOptions& required(const std::string& names, std::string& value, const std::string& help);
    CommandOptions& option(const std::string& names, std::string& value, const std::string& help,
                           bool showDefault = false);
    // An option that may be given any number of times, each with one value.
    CommandOptions& repeated(const std::string& names, std::vector<std::string>& values,
                             const std::string& help);
    CommandOptions& choice(const std::string& names, std::string& value, const std::string& help,
                           std::vector<std::string> choices);
    CommandOptions& flag(const std::string& names, bool& value, const std::string& help);
    // A number of lines or such: no sign, no fraction.
    CommandOptions& count(const std::string& names, int32_t& value, const std::string& help);
    // A value given attached ("--color=always"), one of the keys of `words`,
    // stored as what it maps to; `implied` for the name alone. A word after the
    // name is the next argument, as in grep.
    CommandOptions& optionalChoice(const std::string& names, std::string& value,
                                   const std::string& help,
                                   const std::map<std::string, std::string>& words,
                                   const std::string& implied);

    // Text after the options in --help.
    CommandOptions& footer(const std::string& text);
    // What runs when the command is on the line and the line parsed.
    void onRun(std::function<void()> run);

    // A command of this command's own (export html); the line must then name one.
    CommandOptions command(const std::string& name, const std::string& description);

  private:
    CLI::App& command_;
};

// The program's line: its options or commands, their help, and what parsing
// the arguments gave. With a version, --version prints it.
class CommandParser {
  public:
    CommandParser(const std::string& name, const std::string& description,
                  const std::string& version, const std::string& footer);
    ~CommandParser();
    CommandParser(const CommandParser&) = delete;
    CommandParser& operator=(const CommandParser&) = delete;

    // The program's own options, for a program without commands.
    CommandOptions options();
    // A command; the line must then name one.
    CommandOptions command(const std::string& name, const std::string& description);
    // A command that takes whatever follows it, for the program to read (help).
    void looseCommand(const std::string& name, const std::string& description);

    // The program's help.
    std::string help() const;

    struct Parsed {
        enum class Outcome {
            Ran,         // the command named ran
            Shown,       // help or version asked for: `text` is it
            UsageError,  // `text` says what is wrong, in one line
        };
        Outcome outcome;
        std::string text;
    };
    Parsed parse(const std::vector<std::string>& args);

  private:
    std::unique_ptr<CLI::App> app_;
};
