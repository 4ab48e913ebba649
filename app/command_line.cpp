/*
 * Turns the words after the program's name into a CommandLine in three steps: the joined text is
 * tested for a keyword, a first pass looks for --help and --version, and a second pass takes the
 * other options out and gathers what is left as paths. Each step can return early, and the fields
 * a later step would fill then keep their defaults. Nothing is printed here: a bad scale comes
 * back as a UsageError with its message for the caller to show.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "app/key_reference.h"
#include "app/keywords.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"

namespace {

// N of --scale: a whole number from 1 to kMaxScale, digits only.
bool readScale(std::string_view value, int& scale) {
    int parsed = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, parsed);
    // from_chars stops at the first character it cannot use, so comparing stop with end is what
    // refuses "4x" and "2.5". A number too large for an int comes back as an error, not as a
    // wrapped value.
    if (value.empty() || error != std::errc{} || stop != end) return false;
    // A minus sign does parse, so "-3" gets this far and fails on the range. On failure scale
    // keeps the caller's value.
    if (parsed < 1 || parsed > kMaxScale) return false;
    scale = parsed;
    return true;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    line.text = argumentText(arguments);
    // The action stays Run and path and paths stay empty, even with options present: "--help /h"
    // returns here with only the text filled.
    if (matchKeyword(line.text)) return line;

    std::vector<const char*> rest;
    // These two have a pass of their own so that they win over a scale error wherever they stand:
    // "--scale x --help" gives the help, and so does "--scale --help".
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i] ? arguments[i] : "";
        if (word == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (word == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i] ? arguments[i] : "";
        if (word == "--fullscreen") {
            line.fullscreen = true;
            continue;
        }
        if (word == "--shelf") {
            line.shelf = true;
            continue;
        }
        const bool joined = word.starts_with("--scale=");
        if (word == "--scale" || joined) {
            std::string_view value;
            if (joined) {
                // The prefix is 8 characters long: "--scale=3" leaves "3", and "--scale=" leaves
                // an empty value, which readScale refuses.
                value = word.substr(8);
            } else if (i + 1 < arguments.size() && arguments[i + 1]) {
                // Stepping i consumes the value, which would otherwise be taken for a path on the
                // next round.
                value = arguments[++i];
            } else {
                line.action = CommandLine::Action::UsageError;
                line.error = formatMessage(
                    _("--scale needs a value (a whole number from 1 to {0})"), kMaxScale);
                return line;
            }
            if (!readScale(value, line.scale)) {
                line.action = CommandLine::Action::UsageError;
                line.error = formatMessage(_("--scale: '{0}' is not a whole number from 1 to {1}"),
                                           value, kMaxScale);
                return line;
            }
            continue;
        }
        rest.push_back(arguments[i]);
        if (arguments[i]) line.paths.emplace_back(arguments[i]);
    }
    // Joining lets a path with single blanks work unquoted: "my" and "issue.exe" become "my
    // issue.exe" here, while paths keeps them as two entries.
    line.path = argumentText(rest);
    return line;
}

std::string usageText() {
    return _(R"(usage: zp_w32 [PATH] [--scale N] [--fullscreen]
       zp_w32 --shelf [PATH...] [--scale N] [--fullscreen]
       zp_w32 --help | --version

Shows an issue of the magazine and plays its music.

  PATH          an issue file (any name), or a folder to search for zp*.exe;
                without one, the current folder is searched. An archive (zip,
                LHA, 7z, RAR, tar) opens its first issue by number, and a path
                through one names a member (issues.zip/zp05.exe). The music is
                the first zp*.xm beside the issue; saved articles go to the
                current folder.
  --scale N     open the window at N times 640x480 (1 to 16); by default the
                largest whole multiple that fits the screen
  --fullscreen  start in fullscreen
  --shelf       show every issue found as a shelf of title pictures, in the
                order of the numbers in their titles: the zp*.exe files in
                each folder PATH (not in its subfolders) and each file PATH;
                by default those in the current folder. Each issue plays the
                .xm of its own name beside it (else the first zp*.xm there),
                and opens where it was last left: the positions are kept in
                $XDG_STATE_HOME/zp-reader/positions.json
                (~/.local/state/zp-reader/ by default)
  --help        this text
  --version     the version

)") + usageKeyList() +
           shelfKeyList();
}
