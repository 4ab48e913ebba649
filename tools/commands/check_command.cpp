// zptool check: what the reader would show broken or oddly, in an issue or in
// a folder before it is packed.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

#include "common/message_format.h"
#include "common/printable_name.h"
#include "tools/checks/folder_check.h"
#include "tools/checks/issue_check.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/issue_file.h"

namespace {

struct CheckOptions {
    std::string target;
    bool json = false;
    bool strict = false;
    bool translit = false;
};

void printJson(const std::string& target, const CheckReport& report, std::ostream& out) {
    using json = nlohmann::ordered_json;
    json findings = json::array();
    for (const Finding& f : report.findings) {
        json entry = {{"severity", f.severity == Severity::Error ? "error" : "warning"},
                      {"code", f.code}};
        entry["slot"] = f.slot >= 0 ? json(f.slot) : json(nullptr);
        entry["file"] = f.file.empty() ? json(nullptr) : json(f.file);
        entry["line"] = f.line > 0 ? json(f.line) : json(nullptr);
        entry["column"] = f.column > 0 ? json(f.column) : json(nullptr);
        entry["message"] = f.message;
        findings.push_back(entry);
    }
    const json all = {{"target", target},
                      {"errors", report.count(Severity::Error)},
                      {"warnings", report.count(Severity::Warning)},
                      {"findings", findings}};
    out << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

void runCheck(const CheckOptions& options, CommandContext& context) {
    CheckReport report;
    std::error_code ec;
    if (std::filesystem::is_directory(options.target, ec)) {
        buildAndCheckFolder(options.target, options.translit, report);
    } else {
        std::optional<OpenIssue> opened = openIssueFileOrFail(options.target, context);
        if (!opened) return;
        checkIssue(std::move(opened->archive), report);
    }
    const int errors = report.count(Severity::Error);
    const int warnings = report.count(Severity::Warning);
    if (options.json) {
        printJson(options.target, report, context.out);
    } else {
        for (const Finding& f : report.findings) {
            context.out << printableName(
                               CheckReport::describe(f, f.file.empty() ? options.target : f.file))
                        << '\n';
        }
        context.out << printableName(options.target) << ": " << errors << " error"
                    << (errors == 1 ? "" : "s") << ", " << warnings << " warning"
                    << (warnings == 1 ? "" : "s") << '\n';
    }
    if (errors > 0 || (options.strict && warnings > 0)) context.exitCode = 1;
}

}  // namespace

void setUpCheckCommand(CommandOptions& check, CommandContext& context) {
    auto options = std::make_shared<CheckOptions>();
    check.argument("TARGET", options->target, _("An issue file (zp*.exe) or a folder to pack"));
    check.flag("--json", options->json, _("Print one JSON object instead of the list"));
    check.flag("--strict", options->strict, _("Fail (exit 1) on warnings too"));
    check.flag("--translit", options->translit,
               _("For a folder: read its texts as 'pack --translit' does"));
    check.footer(formatMessage(
        _("Errors: the reader would show something broken or nothing (roles in the wrong slots,\n"
          "an item naming a missing, fixed or non-GIF slot, a GIF that does not decode, a file\n"
          "that is no issue), or pack could not choose (both files of an extracted text edited).\n"
          "Warnings: text colours hard to read on the background (WCAG 2 contrast below 3), a\n"
          "GIF not 640x480, lines past column 80, a blank last page, contents lines ending in a\n"
          "number without an item, glyphs the font leaves blank, a folder's manifest naming\n"
          "another code page than its font and texts show (codepage-mismatch). Lines and columns\n"
          "count from 1 (bytes in an issue's texts, characters in a folder's). Exit 0 without\n"
          "errors, 1 with.\n"
          "The format: {0}."),
        kGuide));
    check.onRun([options, &context] { runCheck(*options, context); });
}
