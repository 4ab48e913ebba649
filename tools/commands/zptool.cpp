/*
 * Turns the words of one zptool call into a command run and an exit code. A table ties each
 * command name to a description and a set-up function; runZptool registers the commands that the
 * line may need, then hands the line to the parser, which runs the chosen command's callback.
 * Unknown first words and the help command are answered before that step. The commands share one
 * CommandContext, which carries the output streams in and the exit code out. Usage errors give 2,
 * shown help gives 0, and a command that ran gives the context's code.
 */
#include <algorithm>
#include <iostream>
#include <ostream>
#include <string_view>

#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/support/zptool_diagnostics.h"

namespace {

// The one command with commands of its own.
void setUpExportCommand(CommandOptions& command, CommandContext& context) {
    // Naming export on the line sets up all of its nested commands, whichever one is asked for:
    // the selection in runZptool looks at the top-level names only.
    CommandOptions html =
        command.command("html", _("A static site: index, article and picture pages"));
    setUpExportHtmlCommand(html, context);
    CommandOptions epub =
        command.command("epub", _("One EPUB 3 file for reading apps on phones and e-readers"));
    setUpExportEpubCommand(epub, context);
    CommandOptions text = command.command("text", _("One UTF-8 .txt per article, markup removed"));
    setUpExportTextCommand(text, context);
    CommandOptions site =
        command.command("site", _("Many issues as one static site: a shelf and their editions"));
    setUpExportSiteCommand(site, context);
}

struct Subcommand {
    const char* name;
    // Marked with N_ for translation but stored untranslated, because the table is a compile-time
    // constant. The lookup through _() happens when the command is registered.
    const char* description;
    // Null for a command that runZptool answers itself, which is the case for help.
    void (*setUp)(CommandOptions& command, CommandContext& context);
};

// In the order that --help lists them.
constexpr Subcommand kSubcommands[] = {
    {"info", N_("Show what an issue holds: slots and their roles, title, layout, contents"),
     setUpInfoCommand},
    {"check", N_("List what the reader would show broken or oddly, in an issue or a folder"),
     setUpCheckCommand},
    {"render", N_("Draw the screen the reader shows after a sequence of key presses, as a PNG"),
     setUpRenderCommand},
    {"extract", N_("Unpack an issue into a folder of PNG, text and GIF files with a manifest.json"),
     setUpExtractCommand},
    {"pack", N_("Build an issue from a folder made by 'zptool extract' or by hand"),
     setUpPackCommand},
    {"new", N_("Write a small, complete issue folder to start a new issue from"), setUpNewCommand},
    {"palette", N_("Show or set palette entries of a folder, such as the text colours 254 and 255"),
     setUpPaletteCommand},
    {"export",
     N_("Write an issue as a static HTML edition, an EPUB or UTF-8 text files, or a site of many"),
     setUpExportCommand},
    {"cat", N_("Print articles as UTF-8 text, markup removed, or list the items"), setUpCatCommand},
    {"grep", N_("Search the articles' text of any number of issues"), setUpGrepCommand},
    {"help", N_("Show the help of zptool or of one command: zptool help [COMMAND]"), nullptr},
};

// Compares characters, not pointers, and wants the exact name: "cat" is found, "Cat" and "ca" give
// null. The result points into the constant table, so it stays valid.
const Subcommand* subcommandNamed(std::string_view name) {
    for (const Subcommand& s : kSubcommands) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

}  // namespace

// Expects the arguments without the program name, so the first one is the command. The list may be
// empty.
int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool outIsTerminal) {
    const Diagnostics diagnostics = zptoolDiagnostics(err);
    // Declared before the parser because the commands' callbacks keep a reference to it, and it is
    // therefore destroyed after the parser.
    CommandContext context{out, err};
    context.outIsTerminal = outIsTerminal;
    CommandParser parser{
        "zptool",
        _("Inspect, check, render, extract, pack and start issues of the Zephyrine disk "
          "magazine."),
        std::string("zptool ") + ZP_VERSION,
        _("Run 'zptool help COMMAND' or 'zptool COMMAND --help' for a command's options.")};

    const std::string first = args.empty() ? "" : args.front();
    // A command is set up only when its name is on the line, the only way
    // CLI11 can enter it: setting up all of them cost more than a small job
    // (a fifth of a fuzz run). Help, version and an unknown first word get all.
    const bool setUpAll = first == "help" || !subcommandNamed(first);
    for (const Subcommand& subcommand : kSubcommands) {
        // Looks at every word, not just the first, so an argument that happens to equal a command
        // name sets up that command as well. That costs a little time and changes nothing else
        // here.
        if (!setUpAll && std::find(args.begin(), args.end(), subcommand.name) == args.end()) {
            continue;
        }
        // The entry without a set-up function is registered by name and description alone; its
        // work is done in the help branch below, before the line would reach the parser.
        if (subcommand.setUp) {
            CommandOptions command = parser.command(subcommand.name, _(subcommand.description));
            subcommand.setUp(command, context);
        } else {
            parser.looseCommand(subcommand.name, _(subcommand.description));
        }
    }

    // Caught before CLI11, which would answer both with "A subcommand is required".
    if (!first.empty() && first != "--help" && first != "-h" && first != "--version" &&
        !subcommandNamed(first)) {
        // The leading dash picks the wording: "--foo" is reported as an unknown option, "foo" as
        // an unknown command.
        diagnostics.error(formatMessage(
            first.starts_with("-") ? _("unknown option '{0}'") : _("unknown command '{0}'"),
            first));
        diagnostics.note(_("Run 'zptool --help' for usage."));
        return 2;
    }
    if (first == "help") {
        // A bare "help" and "help help" both give the general page.
        if (args.size() == 1 || (args.size() == 2 && args[1] == "help")) {
            out << parser.help();
            return 0;
        }
        // "help export html" is "export html --help", whose usage line names zptool too.
        std::vector<std::string> asked(args.begin() + 1, args.end());
        // At least one word is left here, because a lone "help" has already returned, so asked[0]
        // exists.
        const bool known = subcommandNamed(asked[0]) && asked[0] != "help" &&
                           (asked.size() == 1 ||
                            (asked.size() == 2 && asked[0] == "export" &&
                             (asked[1] == "html" || asked[1] == "text" || asked[1] == "epub")));
        if (!known) {
            std::string words;
            // Joins the words with single spaces, so that the message quotes the whole request.
            for (const std::string& word : asked) words += (words.empty() ? "" : " ") + word;
            diagnostics.error(formatMessage(_("unknown command '{0}'"), words));
            diagnostics.note(_("Run 'zptool --help' for usage."));
            return 2;
        }
        asked.push_back("--help");
        // The added --help makes the parser produce text instead of running the command. Nested
        // commands are found because a first word of help had everything set up above.
        out << parser.parse(asked).text;
        return 0;
    }

    // This call also runs the command, so its output is already written when the outcome is
    // examined. Problems met while running are in context.exitCode, not in the outcome.
    const CommandParser::Parsed parsed = parser.parse(args);
    switch (parsed.outcome) {
        case CommandParser::Parsed::Outcome::Ran:
            return context.exitCode;
        case CommandParser::Parsed::Outcome::Shown:
            out << parsed.text;
            return 0;
        case CommandParser::Parsed::Outcome::UsageError:
            break;
    }
    diagnostics.error(parsed.text);
    // The hint names the command when the first word is one. An empty line or a bare option gets
    // the general hint.
    if (subcommandNamed(first)) {
        diagnostics.note(formatMessage(_("Run 'zptool {0} --help' for usage."), first));
    } else {
        diagnostics.note(_("Run 'zptool --help' for usage."));
    }
    return 2;
}
