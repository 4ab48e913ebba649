/*
 * Packs a folder described by a manifest into one issue file, with the folder checks run first.
 * The setup function binds the command line to a shared options struct and registers a handler
 * that passes it to runPack. There a single call yields both the built image and the report of
 * findings, and what follows depends on how far that build got: no manifest, a manifest but no
 * image, or an image that may still have errors. The file is written at the end, once the findings
 * have been printed and the error count allows it.
 */
#include <filesystem>
#include <memory>

#include "common/message_format.h"
#include "common/printable_name.h"
#include "tools/checks/folder_check.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

struct PackOptions {
    std::string folder;
    std::string issue;
    bool force = false;
    bool translit = false;
};

void runPack(const PackOptions& options, CommandContext& context) {
    CheckReport report;
    // Fills the report as well as returning the build, so the tests below read the two together:
    // the build says how far it got, the report why.
    const FolderBuild build = buildAndCheckFolder(options.folder, options.translit, report);
    // front() needs a report that is not empty, so buildAndCheckFolder has to add a finding
    // whenever it returns without a manifest.
    if (!build.manifest) {
        context.fail(report.findings.front().message);
        return;
    }
    if (!build.built) {
        // Files that cannot be read or texts that cannot be stored: there is
        // nothing to write, --force or not. Every one is listed.
        for (const Finding& f : report.findings) context.fail(packProblem(f, build));
        return;
    }
    // The findings are printed before the errors are counted, so a run with --force still shows
    // what it overrides.
    for (const Finding& f : report.findings) context.error(CheckReport::describe(f, f.file));
    const int errors = report.count(Severity::Error);
    // Warnings do not count here: a report of two warnings gives 0 errors and goes on to the
    // write, while one error without --force stops with "1 error".
    if (errors > 0 && !options.force) {
        context.fail(options.issue + ": not written: " + std::to_string(errors) + " error" +
                     (errors == 1 ? "" : "s") + " (see 'zptool check " + options.folder +
                     "'; --force writes the issue all the same)");
        return;
    }
    if (const Status written = writeFile(options.issue, build.image); !written) {
        context.fail(options.issue + ": cannot write: " + written.error());
        return;
    }
    // The count is of the slots the manifest lists, so a slot listed without a file is counted
    // too.
    context.out << printableName(options.issue) << ": " << build.manifest->slots.size()
                << " slots packed, " << build.image.size() << " bytes\n";
}

}  // namespace

void setUpPackCommand(CommandOptions& pack, CommandContext& context) {
    // The parser fills these fields after this function has returned. The handler's copy of the
    // pointer keeps them alive until then, while the context is captured by reference and must
    // outlive the command.
    auto options = std::make_shared<PackOptions>();
    pack.argument("FOLDER", options->folder, _("The folder holding manifest.json"));
    pack.required("-o,--output", options->issue, _("The issue file to write (zp*.exe)"));
    pack.flag("--force", options->force,
              _("Write the issue even when the checks find errors (files that cannot be read "
                "or texts that cannot be stored still stop it)"));
    pack.flag("--translit", options->translit,
              _("Store characters the code page lacks as the nearest it has: curly quotes as "
                "straight ones, dashes as '-', '...' for the ellipsis, accented letters "
                "without their accent"));
    // Only the closing sentence goes through formatMessage. The long text before it is joined on
    // as it stands, because its JSON examples are full of braces that are not placeholders.
    pack.footer(
        std::string(_(
            "Pack runs the checks of 'zptool check' first: errors stop it and nothing is written\n"
            "(unless --force); warnings are printed and the issue is written. The issue appears\n"
            "only when complete.\n"
            "manifest.json: {\"codepage\": \"cp437\", \"stub\": \"stub.exe\", \"slots\": "
            "[{\"role\": "
            "\"background\", \"file\": \"background.png\"}, ...]}\n"
            "\"codepage\" (of the .utf8.txt files): cp437 (the default), cp850, cp852, cwi2 or "
            "raw.\n"
            "\"redrawn\" (optional, as extract writes it): {\"93\": \"\u0151\"}, bytes whose\n"
            "glyph the issue redrew as another letter; the .utf8.txt files store it there.\n"
            "File names are relative to the folder and must stay inside it, links followed.\n"
            "Slots are listed in order from 0; a slot without \"file\" is empty, and without "
            "\"stub\" "
            "zptool writes a DOS program of its own.\n"
            "Fixed slots: 0 background, 1 background-palette, 2 spare (or title-picture), 3 font,\n"
            "4 contents, 5 title; then title-picture and title-palette, articles (\"item\" = "
            "slot)\n"
            "and GIFs (\"item\" = 500 + slot). 'zptool new DIR' writes a folder to start from.\n"
            "Files by kind:\n"
            "  .png       a 640x480 indexed picture (roles background, title-picture), the palette "
            "of\n"
            "             such a picture (background-palette, title-palette; components divided by "
            "4),\n"
            "             or a 128x256 font sheet of 16x16 glyphs (font)\n"
            "  .psf[.gz]  an 8x16 console font, PSF1 or PSF2, at least 256 glyphs (font); with a\n"
            "             Unicode table its glyphs are picked in code page order\n"
            "  .utf8.txt  UTF-8 text, stored in the code page with CR LF line ends\n"
            "  any other  taken byte for byte (.txt, .gif, .pal, .bin)\n"
            "A text that 'zptool extract' wrote twice (\"file\" and \"utf8\") is packed from the\n"
            "one that was edited since, as the manifest's checksums tell; both edited is an "
            "error.\n")) +
        formatMessage(_("The format, the markup codes and a worked example:\n{0}."), kGuide));
    pack.onRun([options, &context] { runPack(*options, context); });
}
