// zptool info: what an issue holds, as an aligned report or as one JSON object.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "common/printable_name.h"
#include "tools/checks/issue_info.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/issue/issue_file.h"

namespace {

// Fields stay in the order a person reads them.
using json = nlohmann::ordered_json;

// "0x93": a byte as info shows it.
std::string hexByte(uint8_t byte) {
    // Two characters of prefix, two digits and the closing NUL fill the five exactly; a uint8_t
    // never needs a third digit.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The separator goes in once the text so far is non-empty, so an empty list gives "" and empty
// parts at the front leave no stray separator: "", "a", "b" with ", " gives "a, b".
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string all;
    for (const auto& part : parts) {
        if (!all.empty()) all += separator;
        all += part;
    }
    return all;
}

// Control bytes shown as their Unicode control pictures, so that a CR or a TAB
// in an issue text cannot break the report's lines and columns.
std::string printable(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // as unsigned they fail the test below and UTF-8 letters go through whole.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            // The pictures for 0x00 to 0x1F follow each other from U+2400, while DEL has its own
            // at U+2421. The three lines below encode the result as three UTF-8 bytes: a TAB
            // (0x09) becomes U+2409, written E2 90 89.
            const char32_t picture = b == 0x7F ? 0x2421 : 0x2400 + b;
            out += static_cast<char>(0xE0 | (picture >> 12));
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
        } else {
            out += c;
        }
    }
    return out;
}

// A table whose columns are right-aligned numbers except the last, which is text.
class Table {
  public:
    // The header is kept as row 0 and sets the number of columns. A row added later must not be
    // longer than it, since print sizes its widths from the header, and must not be empty, since
    // print takes its last cell.
    explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    void print(std::ostream& out) const {
        // Two passes, because the widest cell of a column may come in the last row. Both loops
        // stop one short of the row's end: the last column is neither measured nor padded.
        std::vector<size_t> widths(rows_.front().size(), 0);
        for (const auto& row : rows_) {
            for (size_t i = 0; i + 1 < row.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        }
        for (const auto& row : rows_) {
            std::string line;
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                // Padding in front aligns to the right. Widths count bytes, which matches what is
                // seen as long as these cells hold ASCII, as the headers and numbers here do.
                line += "  " + std::string(widths[i] - row[i].size(), ' ') + row[i];
            }
            line += "  " + row.back();
            // An empty last cell would leave blanks at the line's end. If the line is all blanks,
            // find_last_not_of gives npos, npos + 1 is 0, and the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
    }

  private:
    std::vector<std::vector<std::string>> rows_;
};

// A code page guess's score as the report shows it: two decimals.
std::string score(double value) {
    // A score between 0 and 1 takes four characters; for a larger value snprintf would cut the
    // text at the buffer's end rather than write past it.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The one line after a list that stops at the limit.
std::string andMore(int64_t count, const char* what) {
    // The plural is a plain "s", so `what` must be a singular that takes one: 1 and "slot" give "1
    // more slot", 3 give "3 more slots".
    return "  \u2026 and " + std::to_string(count) + " more " + what + (count == 1 ? "" : "s") +
           " (--all lists them)\n";
}

// Texts that come from the issue pass through printable or printableName on their way out; numbers
// and fixed words are written as they are.
void printText(const IssueInfo& info, std::ostream& out) {
    const auto field = [&out](const std::string& name, const std::string& value) {
        // Values start at column 16, so "Code page" gets 7 blanks. A name must not be longer than
        // 16 characters: the subtraction is unsigned and would wrap to a huge count. The longest
        // here, "Redrawn glyphs", has 14.
        std::string line = name + std::string(16 - name.size(), ' ') + value;
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    const auto n = [](int64_t v) { return std::to_string(v); };
    const auto count = [&n](int64_t v, const char* what) {
        return n(v) + " " + what + (v == 1 ? "" : "s");
    };

    field("File", printableName(info.file));
    // An empty notAnIssue means the file is an issue. The command gets here with a reason in it
    // just under --raw, so the reader is told before any of the numbers.
    if (!info.notAnIssue.empty()) {
        field("Not an issue",
              printableName(info.notAnIssue) + "; what follows is what its bytes would say");
    }
    field("File size", n(info.fileSize) + " bytes");
    field("Data block",
          "from " + n(info.dataStart) + " (appended size " + n(info.appendedSize) + ")");
    field("Directory", "from " + n(info.directoryStart) + " (directory size " +
                           n(info.directorySize) + "), " + count(info.slotCount, "slot"));
    field("Title", printable(info.title));
    field("Issue number", n(info.issueNumber));
    field("Text layout",
          n(info.linesPerColumn) + " lines per column, first line at y " + n(info.textTop));
    // Slot 0 stands for no title picture. The palette is named as the slot after the picture's: 9
    // gives "palette in slot 10". The sum is made in 64 bits, so a large claimed slot number
    // cannot overflow it.
    field("Title picture", info.titlePictureSlot == 0
                               ? std::string("none, the background serves")
                               : "slot " + n(info.titlePictureSlot) + ", palette in slot " +
                                     n(int64_t{info.titlePictureSlot} + 1));
    field("Code page", info.codePage.name + " (score " + score(info.codePage.score) +
                           "; runner-up " + info.codePage.runnerUp + ")");
    if (!info.codePage.redrawn.empty()) {
        // Null when the name is not a known page; the entries then show the byte and the redrawn
        // letter without the letter the page has there.
        const CodePageTable* page = CodePageTable::known(info.codePage.name);
        std::vector<std::string> bytes;
        for (const auto& [byte, letter] : info.codePage.redrawn) {
            std::string shown = hexByte(byte) + ' ';
            if (page) appendUtf8(shown, page->toUnicode(byte));
            shown += "\u2192";
            appendUtf8(shown, letter);
            bytes.push_back(shown);
        }
        field("Redrawn glyphs", joined(bytes, ", "));
    }

    if (!info.slots.empty()) {
        out << '\n';
        Table slots({"Slot", "Offset", "Length", "Role"});
        for (const SlotInfo& s : info.slots) {
            std::vector<std::string> roles = s.roles;
            // Added to a copy of the roles for the report alone; the JSON keeps it as a separate
            // boolean.
            if (s.outsideImage) roles.push_back("outside image");
            slots.add({n(s.slot), n(s.offset), n(s.length), joined(roles, ", ")});
        }
        slots.print(out);
        if (info.slotsNotListed > 0) out << andMore(info.slotsNotListed, "slot");
    }

    out << '\n';
    field("Contents", count(info.contentsLineCount, "line"));
    if (!info.contents.empty()) {
        Table lines({"Line", "Item", "Text"});
        for (const ContentsLineInfo& line : info.contents) {
            // Item 0 marks a line without an item number, shown as a blank cell rather than a 0.
            lines.add({n(line.line), line.item ? n(line.item) : "", printable(line.text)});
        }
        lines.print(out);
        // The list may have stopped at the limit while contentsLineCount goes on counting, so the
        // difference is what was left out. Slots bring that number ready made in slotsNotListed.
        const int64_t more = info.contentsLineCount - static_cast<int64_t>(info.contents.size());
        if (more > 0) out << andMore(more, "line");
    }

    out << '\n';
    if (info.slotsInOrder) {
        field("Slot layout", "in order without gaps: extract and pack give back the same bytes");
    } else {
        field("Slot layout", "not in order; " + info.packResult);
        for (const auto& problem : info.layoutProblems) out << "  " << printable(problem) << '\n';
    }

    if (!info.warnings.empty()) {
        out << "\nWarnings\n";
        for (const auto& warning : info.warnings) out << "  " << printable(warning) << '\n';
        // As with the contents: warningCount is the full number, and the vector holds what was
        // kept.
        const int64_t more = info.warningCount - static_cast<int64_t>(info.warnings.size());
        if (more > 0) out << andMore(more, "warning");
    }
    // Said again at the end, after what may be a long listing.
    if (!info.notAnIssue.empty()) {
        out << "\nNot an issue file: " << printableName(info.notAnIssue) << '\n';
    }
}

// Holds the texts as they are, without control pictures, since JSON strings escape control
// characters themselves. Lists cut at the limit are not marked inside the arrays; truncated,
// slotsNotListed and the two counts tell.
json toJson(const IssueInfo& info) {
    // Made an array from the start: a default json value is null, so an issue without slots would
    // print null instead of [].
    json slots = json::array();
    for (const SlotInfo& s : info.slots) {
        slots.push_back({{"slot", s.slot},
                         {"offset", s.offset},
                         {"length", s.length},
                         {"roles", s.roles},
                         {"roleIds", s.roleIds},
                         {"outsideImage", s.outsideImage}});
    }
    // Rounded to the two decimals the report shows, but kept a number: 0.876 becomes 88 / 100, so
    // 0.88.
    json codepage = {{"name", info.codePage.name},
                     {"score", std::round(info.codePage.score * 100) / 100},
                     {"runnerUp", info.codePage.runnerUp}};
    if (!info.codePage.redrawn.empty()) {
        json redrawn = json::object();
        for (const auto& [byte, letter] : info.codePage.redrawn) {
            std::string utf8;
            appendUtf8(utf8, letter);
            // Keyed by the byte as text, such as "0x93", because JSON object keys must be strings.
            redrawn[hexByte(byte)] = utf8;
        }
        codepage["redrawn"] = redrawn;
    }
    json contents = json::array();
    for (const ContentsLineInfo& line : info.contents) {
        contents.push_back({{"line", line.line}, {"item", line.item}, {"text", line.text}});
    }
    // Pairs that start with a string make this an object, and ordered_json prints its keys in the
    // order written here. notAnIssue is null for an issue, so a script can test it without
    // comparing texts.
    return {
        {"file", info.file},
        {"isIssue", info.notAnIssue.empty()},
        {"notAnIssue", info.notAnIssue.empty() ? json(nullptr) : json(info.notAnIssue)},
        {"fileSize", info.fileSize},
        {"appendedSize", info.appendedSize},
        {"dataStart", info.dataStart},
        {"directorySize", info.directorySize},
        {"directoryStart", info.directoryStart},
        {"slotCount", info.slotCount},
        {"slots", slots},
        {"truncated", info.truncated()},
        {"slotsNotListed", info.slotsNotListed},
        {"contentsLineCount", info.contentsLineCount},
        {"warningCount", info.warningCount},
        {"title", info.title},
        {"issueNumber", info.issueNumber},
        {"linesPerColumn", info.linesPerColumn},
        {"textTop", info.textTop},
        {"titlePictureSlot", info.titlePictureSlot},
        {"codepage", codepage},
        {"contents", contents},
        {"slotLayout",
         {{"inOrder", info.slotsInOrder},
          {"problems", info.layoutProblems},
          {"packResult", info.packResult}}},
        {"warnings", info.warnings},
    };
}

}  // namespace

void setUpInfoCommand(CommandOptions& info, CommandContext& context) {
    struct Options {
        std::string file;
        bool json = false;
        bool all = false;
        bool raw = false;
    };
    // Shared with the callback, which runs after this function has returned; the parser fills the
    // same fields through references.
    auto options = std::make_shared<Options>();
    info.argument("ISSUE", options->file, _(kIssueArgumentHelp));
    info.flag("--json", options->json, _("Print one JSON object instead of the report"));
    info.flag("--all", options->all,
              "List every slot, contents line and warning (otherwise the first " +
                  std::to_string(kInfoListLimit) + " of each, then how many more)");
    info.flag("--raw", options->raw,
              _("Report what the bytes claim even when the file is no issue (exit 0)"));
    info.footer(
        _("A file that is no issue (its trailer does not describe one, as 'zptool check' says)\n"
          "fails with the reason and exit code 1, unless --raw.\n"
          "\"Code page\" names the code page the issue's font and texts show, the one the text\n"
          "commands' --codepage auto takes: its score from 0 to 1 and the runner-up.\n"
          "\"Redrawn glyphs\" lists the bytes whose glyph the issue redrew as a letter another\n"
          "code page names there (0x93 \u00F4\u2192\u0151): --codepage auto reads them as drawn."));
    info.onRun([&context, options] {
        std::optional<OpenIssue> opened = openIssueOrFail(options->file, context);
        if (!opened) return;
        // The opened issue is moved into inspectIssue, so `opened` must not be used afterwards;
        // the rest works from the returned IssueInfo. With --all the limit is the largest int64_t,
        // which no list reaches.
        const IssueInfo issue =
            inspectIssue(std::move(*opened),
                         options->all ? std::numeric_limits<int64_t>::max() : kInfoListLimit);
        // Without --raw the command fails before anything is printed, so standard output stays
        // empty. With it, the same reason is a warning and the report or JSON follows.
        if (!issue.notAnIssue.empty()) {
            if (!options->raw) {
                context.fail(options->file + ": not an issue file: " + issue.notAnIssue);
                return;
            }
            context.warn(options->file + ": not an issue file: " + issue.notAnIssue);
        }
        if (options->json) {
            // Texts are valid UTF-8 by construction; replace rather than throw if not.
            context.out << toJson(issue).dump(2, ' ', false, json::error_handler_t::replace)
                        << '\n';
        } else {
            printText(issue, context.out);
        }
    });
}
