/*
 * Runs the zptool command line: each table row gives a top-level subcommand's name, help text and
 * set-up function, and runZptool hands that function a fresh CLI11 subcommand and the shared
 * CommandContext. Parsing then selects one of them. Help and version text goes to out and returns
 * 0, a usage error goes to err and returns 2, and otherwise the context's exitCode is the result.
 */
#include <iostream>
#include <ostream>

#include "tools/command.h"

namespace {

struct Subcommand {
    const char* name;
    const char* description;
    void (*setUp)(CLI::App& command, CommandContext& context);
};

// In the order that --help lists them.
constexpr Subcommand kSubcommands[] = {
    {"info", "Show what an issue holds: slots and their roles, title, layout, contents",
     setUpInfoCommand},
    {"render", "Draw the screen the reader shows after a sequence of key presses, as a PNG",
     setUpRenderCommand},
    {"extract", "Unpack an issue into a folder of PNG, text and GIF files with a manifest.json",
     setUpExtractCommand},
    {"pack", "Build an issue from a folder made by 'zptool extract' or by hand", setUpPackCommand},
    {"export", "Write an issue as a static HTML edition or as UTF-8 text files",
     setUpExportCommand},
    {"cat", "Print one article as UTF-8 text, markup removed", setUpCatCommand},
    {"grep", "Search the articles' text of any number of issues", setUpGrepCommand},
};

}  // namespace

void setUpExportCommand(CLI::App& command, CommandContext& context) {
    // Exactly one of html and text must follow: a bare 'zptool export' is a usage error.
    command.require_subcommand(1);
    setUpExportHtmlCommand(
        *command.add_subcommand("html", "A static site: index, article and picture pages"),
        context);
    setUpExportTextCommand(
        *command.add_subcommand("text", "One UTF-8 .txt per article, markup removed"), context);
}

// Only prints and records the code: it neither throws nor exits, so the caller must return by
// itself, and a later call overwrites an earlier code.
void CommandContext::fail(const std::string& message, int code) {
    err << "zptool: " << message << '\n';
    exitCode = code;
}

int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Declared before app, so it outlives whatever the set-up functions attach to the subcommands.
    CommandContext context{out, err};
    CLI::App app{"Inspect, render, extract and pack issues of the Zephyrine disk magazine.",
                 "zptool"};
    app.set_version_flag("--version", std::string("zptool ") + ZP_VERSION);
    app.require_subcommand(1);
    app.fallthrough(false);

    for (const Subcommand& subcommand : kSubcommands) {
        subcommand.setUp(*app.add_subcommand(subcommand.name, subcommand.description), context);
    }

    // CLI11 takes a vector of arguments last first and without the program name: export, html is
    // passed as html, export.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The help and version exceptions derive from ParseError, so their handlers must come
        // before its own.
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
        err << "zptool: " << e.what() << '\n';
        err << "Run 'zptool --help' for usage.\n";
        return 2;
    }
    return context.exitCode;
}
