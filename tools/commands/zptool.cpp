#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <ostream>
#include <string_view>

#include "tools/commands/command.h"
#include "tools/commands/command_options.h"

namespace {

template <void (*setUp)(CommandOptions&, CommandContext&)>
void withOptions(CLI::App& command, CommandContext& context) {
    CommandOptions options{command};
    setUp(options, context);
}

// The one command with commands of its own.
void setUpExportCommand(CLI::App& command, CommandContext& context) {
    command.require_subcommand(1);
    CommandOptions html{
        *command.add_subcommand("html", "A static site: index, article and picture pages")};
    setUpExportHtmlCommand(html, context);
    CommandOptions text{
        *command.add_subcommand("text", "One UTF-8 .txt per article, markup removed")};
    setUpExportTextCommand(text, context);
}

struct Subcommand {
    const char* name;
    const char* description;
    void (*setUp)(CLI::App& command, CommandContext& context);
};

// In the order that --help lists them.
constexpr Subcommand kSubcommands[] = {
    {"info", "Show what an issue holds: slots and their roles, title, layout, contents",
     withOptions<setUpInfoCommand>},
    {"check", "List what the reader would show broken or oddly, in an issue or a folder",
     withOptions<setUpCheckCommand>},
    {"render", "Draw the screen the reader shows after a sequence of key presses, as a PNG",
     withOptions<setUpRenderCommand>},
    {"extract", "Unpack an issue into a folder of PNG, text and GIF files with a manifest.json",
     withOptions<setUpExtractCommand>},
    {"pack", "Build an issue from a folder made by 'zptool extract' or by hand",
     withOptions<setUpPackCommand>},
    {"new", "Write a small, complete issue folder to start a new issue from",
     withOptions<setUpNewCommand>},
    {"export", "Write an issue as a static HTML edition or as UTF-8 text files",
     setUpExportCommand},
    {"cat", "Print one article as UTF-8 text, markup removed", withOptions<setUpCatCommand>},
    {"grep", "Search the articles' text of any number of issues", withOptions<setUpGrepCommand>},
    {"help", "Show the help of zptool or of one command: zptool help [COMMAND]", nullptr},
};

const Subcommand* subcommandNamed(std::string_view name) {
    for (const Subcommand& s : kSubcommands) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

// CLI11's words for a usage error, in the plain words of zptool's other messages.
std::string usageMessage(const CLI::ParseError& e, const std::vector<std::string>& args) {
    std::string what = e.what();
    if (const auto* extras = dynamic_cast<const CLI::ExtrasError*>(&e)) {
        (void)extras;
        // "The following argument was not expected: --bogus"
        const size_t colon = what.rfind(": ");
        const std::string first = colon == std::string::npos ? what : what.substr(colon + 2);
        const std::string word = first.substr(0, first.find(' '));
        return (word.starts_with("-") ? "unknown option '" : "unexpected argument '") + word + "'";
    }
    if (what.find("At Most 1 required but received") != std::string::npos) {
        return what.substr(0, what.find(':')) + " is given more than once; give it once";
    }
    (void)args;
    return what;
}

}  // namespace

int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandContext context{out, err};
    CLI::App app{
        "Inspect, check, render, extract, pack and start issues of the Zephyrine disk "
        "magazine.",
        "zptool"};
    app.set_version_flag("--version", std::string("zptool ") + ZP_VERSION);
    app.require_subcommand(1);
    app.fallthrough(false);
    app.footer("Run 'zptool help COMMAND' or 'zptool COMMAND --help' for a command's options.");
    // Room for the longest option with its default ("-o,--output TEXT=screen.png"), so that
    // two spaces part every option from its text, as help2man reads it for the manual page.
    app.get_formatter()->column_width(32);

    const std::string first = args.empty() ? "" : args.front();
    // A command is set up only when its name is on the line, the only way
    // CLI11 can enter it: setting up all of them cost more than a small job
    // (a fifth of a fuzz run). Help, version and an unknown first word get all.
    const bool setUpAll = first == "help" || !subcommandNamed(first);
    for (const Subcommand& subcommand : kSubcommands) {
        if (!setUpAll && std::find(args.begin(), args.end(), subcommand.name) == args.end()) {
            continue;
        }
        CLI::App* command = app.add_subcommand(subcommand.name, subcommand.description);
        if (subcommand.setUp) {
            subcommand.setUp(*command, context);
        } else {
            command->allow_extras();
        }
    }

    // Caught before CLI11, which would answer both with "A subcommand is required".
    if (!first.empty() && first != "--help" && first != "-h" && first != "--version" &&
        !subcommandNamed(first)) {
        err << "zptool: unknown " << (first.starts_with("-") ? "option" : "command") << " '"
            << first << "'\nRun 'zptool --help' for usage.\n";
        return 2;
    }
    if (first == "help") {
        if (args.size() == 1) {
            out << app.help();
            return 0;
        }
        const Subcommand* named = subcommandNamed(args[1]);
        if (!named || args.size() > 2) {
            err << "zptool: unknown command '" << args[1] << "'\nRun 'zptool --help' for usage.\n";
            return 2;
        }
        out << app.get_subcommand(named->name)->help();
        return 0;
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        // A subcommand's --help arrives as a CallForHelp from that subcommand.
        if (e.get_exit_code() == 0) {
            const CLI::App* shown = &app;
            // Down to the deepest subcommand given (export html).
            for (auto subs = app.get_subcommands(); !subs.empty(); subs = shown->get_subcommands())
                shown = subs.back();
            out << shown->help();
            return 0;
        }
        err << "zptool: " << usageMessage(e, args) << '\n';
        if (subcommandNamed(first)) {
            err << "Run 'zptool " << first << " --help' for usage.\n";
        } else {
            err << "Run 'zptool --help' for usage.\n";
        }
        return 2;
    }
    return context.exitCode;
}
