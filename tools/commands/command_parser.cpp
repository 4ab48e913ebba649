/*
 * Builds a program's command line on CLI11 and reduces what parsing gives to a
 * CommandParser::Parsed. CommandParser owns the root App, and each CommandOptions only refers to
 * an App in that tree, so it must not be used once the parser is gone. Commands and options are
 * declared first; parse then fills the bound variables, runs the callbacks and turns CLI11's
 * exceptions into help, version or a one-line usage error.
 */
#include "tools/commands/command_parser.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

// CLI11's words for a usage error, in the plain words of zptool's other messages.
std::string usageMessage(const CLI::ParseError& e) {
    std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // "The following argument was not expected: --bogus"
        const size_t colon = what.rfind(": ");
        const std::string first = colon == std::string::npos ? what : what.substr(colon + 2);
        // The message may list several leftovers with spaces between them; only the first is
        // named. From "--bogus extra" this keeps "--bogus", which gives "unknown option
        // '--bogus'".
        const std::string word = first.substr(0, first.find(' '));
        return (word.starts_with("-") ? "unknown option '" : "unexpected argument '") + word + "'";
    }
    // The text before the first colon is the option's name: "--output: At Most 1 required but
    // received 2" becomes "--output is given more than once; give it once".
    if (what.find("At Most 1 required but received") != std::string::npos) {
        return what.substr(0, what.find(':')) + " is given more than once; give it once";
    }
    return what;
}

}  // namespace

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

CommandOptions& CommandOptions::optionalArguments(const std::string& name,
                                                  std::vector<int32_t>& values,
                                                  const std::string& help) {
    // Not marked required, so a line without these arguments parses and leaves `values` as it was.
    command_.add_option(name, values, help);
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
    if (showDefault) option->capture_default_str();
    return *this;
}

CommandOptions& CommandOptions::repeated(const std::string& names, std::vector<std::string>& values,
                                         const std::string& help) {
    // One value each time it is given, so that it never takes the arguments after it.
    command_.add_option(names, values, help)->allow_extra_args(false);
    return *this;
}

CommandOptions& CommandOptions::choice(const std::string& names, std::string& value,
                                       const std::string& help, std::vector<std::string> choices) {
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

CommandOptions& CommandOptions::count(const std::string& names, int32_t& value,
                                      const std::string& help) {
    // Range refuses negative numbers, and the conversion to int32_t refuses fractions and numbers
    // too large. The empty description keeps the bounds out of the help, which shows NUM instead.
    command_.add_option(names, value, help)
        ->check(CLI::Range(0, std::numeric_limits<int32_t>::max()).description(""))
        ->type_name("NUM");
    return *this;
}

CommandOptions& CommandOptions::optionalChoice(const std::string& names, std::string& value,
                                               const std::string& help,
                                               const std::map<std::string, std::string>& words,
                                               const std::string& implied) {
    // A flag takes a value only after '='; alone it gives "true".
    std::map<std::string, std::string> accepted = words;
    // The bare name is thus looked up like any other word: "--color" arrives as "true" and is
    // stored as `implied`. An entry for "true" in `words` would be overwritten here.
    accepted["true"] = implied;
    std::string listed;
    // Built from `words`, not `accepted`, so the error message does not offer "true" as a choice.
    // The words come in the map's sorted order, as in "always, never".
    for (const auto& [word, meaning] : words) listed += (listed.empty() ? "" : ", ") + word;
    // The lambda copies `accepted` and `listed`, because it runs during parsing, long after this
    // function has returned.
    command_.add_flag(names, value, help)
        ->transform(CLI::Validator(
            [accepted, listed](std::string& given) {
                const auto it = accepted.find(given);
                // A CLI11 validator reports failure by returning a message and success by
                // returning an empty string; the mapped value goes back through `given`.
                if (it == accepted.end()) return "'" + given + "' is none of " + listed;
                given = it->second;
                return std::string();
            },
            ""));
    return *this;
}

CommandOptions& CommandOptions::footer(const std::string& text) {
    command_.footer(text);
    return *this;
}

void CommandOptions::onRun(std::function<void()> run) { command_.callback(std::move(run)); }

CommandOptions CommandOptions::command(const std::string& name, const std::string& description) {
    // Exactly one subcommand must follow: with none, or with a second, the line is a usage error.
    command_.require_subcommand(1);
    return CommandOptions{*command_.add_subcommand(name, description)};
}

CommandParser::CommandParser(const std::string& name, const std::string& description,
                             const std::string& version, const std::string& footer)
    : app_(std::make_unique<CLI::App>(description, name)) {
    // With an empty version the flag is never declared, so --version is then refused like any
    // unknown option.
    if (!version.empty()) app_->set_version_flag("--version", version);
    // An option that a command does not know is not tried on the program above it; it is reported
    // as an error.
    app_->fallthrough(false);
    app_->footer(footer);
    // Room for the longest option with its default ("-o,--output TEXT=screen.png"), so that
    // two spaces part every option from its text, as help2man reads it for the manual page.
    app_->get_formatter()->column_width(32);
}

// Defined here because unique_ptr can only delete a CLI::App where the class is complete, and the
// header just declares it.
CommandParser::~CommandParser() = default;

CommandOptions CommandParser::options() { return CommandOptions{*app_}; }

CommandOptions CommandParser::command(const std::string& name, const std::string& description) {
    app_->require_subcommand(1);
    return CommandOptions{*app_->add_subcommand(name, description)};
}

void CommandParser::looseCommand(const std::string& name, const std::string& description) {
    app_->require_subcommand(1);
    // Extra arguments are accepted here, where for other commands they end in the ExtrasError that
    // usageMessage rewords.
    app_->add_subcommand(name, description)->allow_extras();
}

std::string CommandParser::help() const { return app_->help(); }

CommandParser::Parsed CommandParser::parse(const std::vector<std::string>& args) {
    // CLI11's vector overload reads its arguments from the back, so {"export", "html"} has to go
    // in as {"html", "export"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The order of the catches matters: the help and version exceptions derive from ParseError, so
    // they have to stand before it.
    try {
        app_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {Parsed::Outcome::Shown, app_->help()};
    } catch (const CLI::CallForAllHelp&) {
        return {Parsed::Outcome::Shown, app_->help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion&) {
        return {Parsed::Outcome::Shown, app_->version() + '\n'};
    } catch (const CLI::ParseError& e) {
        // A command's --help arrives as a CallForHelp from that command.
        if (e.get_exit_code() == 0) {
            // For "export html --help" this goes from the program to export and on to html, and
            // html's help is returned.
            const CLI::App* shown = app_.get();
            // Down to the deepest command given (export html).
            for (auto subs = app_->get_subcommands(); !subs.empty();
                 subs = shown->get_subcommands())
                shown = subs.back();
            return {Parsed::Outcome::Shown, shown->help()};
        }
        return {Parsed::Outcome::UsageError, usageMessage(e)};
    }
    // The callbacks have already run inside app_->parse. Ran says only that they returned, not
    // that the job succeeded; an exception of theirs that is no CLI::ParseError passes through to
    // the caller.
    return {Parsed::Outcome::Ran, {}};
}
