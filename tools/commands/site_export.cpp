// zptool export site: every issue that the shelf finds in the paths given, as
// one static site: a shelf page and each issue's edition, and with --reader
// the browser reader with the issues' files.
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/module_beside.h"
#include "app/shelf.h"
#include "app/shelf_candidates.h"
#include "common/content_key.h"
#include "magazine/issue_order.h"
#include "magazine/magazine.h"
#include "screens/png_encoder.h"
#include "screens/shelf_screen.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/site/html_edition.h"
#include "tools/site/site_folder_names.h"
#include "tools/site/site_shelf.h"
#include "tools/support/disk_host.h"
#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

struct SiteOptions {
    std::vector<std::string> paths;
    std::string folder;
    std::string reader;
    std::string lang;
    bool force = false;
    bool noSizeLimit = false;
};

// The files of a built web/dist that the reader cannot run without.
constexpr const char* kReaderFiles[] = {"index.html", "reader.js", "zp_web.js", "zp_web.wasm"};

// As the reader opens an issue: the image is addressed with 32-bit offsets.
constexpr int64_t kMaxSiteIssueBytes = INT32_MAX;

// siteFileName's name for `name`, made free of the names already in `folder`.
std::string freeSiteFileName(const std::string& name, const fs::path& folder) {
    std::string free = siteFileName(name);
    std::error_code error;
    while (fs::exists(fs::symlink_status(folder / free, error))) free = "_" + free;
    return free;
}

// Whether `dist` holds a built reader; the reason reads after "DIST: ".
Status readerBuilt(const fs::path& dist) {
    for (const char* name : kReaderFiles) {
        std::error_code error;
        const fs::file_status status = fs::status(dist / name, error);
        // A name too long, a folder that may not be searched: the system's reason.
        if (error && error != std::errc::no_such_file_or_directory &&
            error != std::errc::not_a_directory) {
            return Error{error.message()};
        }
        if (!fs::is_regular_file(status)) {
            return Error{std::string("not a built web/dist (no ") + name + ")"};
        }
    }
    return {};
}

Status copyReader(const fs::path& dist, const fs::path& into) {
    std::error_code error;
    fs::create_directory(into, error);
    if (error) return Error{into.string() + ": " + error.message()};
    // The page, its scripts and the licences; the demo beside them is not the site's.
    for (fs::directory_iterator it(dist, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const Result<Bytes> bytes = readFile(it->path());
        if (!bytes) return Error{it->path().string() + ": " + bytes.error()};
        const fs::path target = into / it->path().filename();
        if (const Status s = writeFile(target, *bytes); !s) {
            return Error{target.string() + ": " + s.error()};
        }
    }
    if (error) return Error{dist.string() + ": " + error.message()};
    return {};
}

class SiteWriter {
  public:
    SiteWriter(const SiteOptions& options, const fs::path& top, CommandContext& context)
        : options_(options), top_(top), context_(context) {}

    // One issue's folder: its edition, its thumbnail, and with the reader its
    // file and module. Fills `issue` with what the shelf shows of it.
    Status writeIssue(DiskHost& host, const std::string& path, const ShelfCard& card,
                      SiteIssue& issue) {
        const fs::path folder = top_ / issue.folder;
        std::error_code error;
        fs::create_directory(folder, error);
        if (error) return Error{folder.string() + ": " + error.message()};
        std::optional<std::vector<uint8_t>> bytes = host.readRegularFile(path, kMaxSiteIssueBytes);
        if (!bytes) return Error{path + ": cannot be read"};
        const std::vector<uint8_t> issueBytes = *bytes;
        Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(std::move(*bytes))));

        const HtmlEditionOptions editionOptions{.issue = path,
                                                .folder = folder,
                                                .codepage = "auto",
                                                .lang = options_.lang,
                                                .noSizeLimit = options_.noSizeLimit,
                                                .site = &links_};
        HtmlEdition edition(editionOptions, magazine, context_.err);
        issue.title = edition.issueTitle();
        if (edition.language() == "hu") anyHungarian_ = true;
        issue.thumbnail = issue.folder + "/thumbnail.png";
        issue.contentKey = contentKey(issueBytes);
        links_ = {.shelf = "../index.html", .reader = "", .issueTitle = issue.title};
        if (!options_.reader.empty()) {
            const std::string name = freeSiteFileName(fs::path(path).filename().string(), folder);
            issue.issueFile = issue.folder + "/" + name;
            if (const Status s = writeFile(folder / name, issueBytes); !s) {
                return Error{(folder / name).string() + ": " + s.error()};
            }
            if (const std::optional<std::string> module = moduleBeside(host, path)) {
                const std::optional<std::vector<uint8_t>> music =
                    host.readRegularFile(*module, kMaxModuleBytes);
                if (music) {
                    const std::string moduleName =
                        freeSiteFileName(fs::path(*module).filename().string(), folder);
                    issue.moduleFile = issue.folder + "/" + moduleName;
                    if (const Status s = writeFile(folder / moduleName, *music); !s) {
                        return Error{(folder / moduleName).string() + ": " + s.error()};
                    }
                }
            }
            links_.reader = readerAddress(issue, "../");
        }
        if (const Status s = edition.write(); !s) return s;
        const std::vector<uint8_t> thumbnail =
            encodeRgbPng(card.thumbnail, kThumbnailWidth, kThumbnailHeight);
        const fs::path thumbnailPath = top_ / issue.thumbnail;
        if (thumbnail.empty()) return Error{thumbnailPath.string() + ": cannot write PNG"};
        if (const Status s = writeFile(thumbnailPath, thumbnail); !s) {
            return Error{thumbnailPath.string() + ": " + s.error()};
        }
        return {};
    }

    // The shelf's language tag: --lang, else hu when any edition's is.
    std::string shelfLanguage() const {
        if (!options_.lang.empty()) return options_.lang;
        return anyHungarian_ ? "hu" : "en";
    }

  private:
    const SiteOptions& options_;
    fs::path top_;
    CommandContext& context_;
    SiteLinks links_;
    bool anyHungarian_ = false;
};

void runExportSite(const SiteOptions& options, CommandContext& context) {
    DiskHost host(context.err);
    const std::vector<ShelfCandidate> candidates = gatherShelfCandidates(host, options.paths);
    const Shelf shelf = Shelf::load(host, candidates);
    if (shelf.entries.empty()) {
        context.fail("no issue among the files given");
        return;
    }
    if (shelf.notIssues > 0) context.warn(shelf.footer());
    std::map<std::string, std::string> names;
    for (const ShelfCandidate& candidate : candidates) names[candidate.path] = candidate.name;
    std::vector<SiteFolderSource> sources;
    for (const ShelfEntry& entry : shelf.entries) {
        sources.push_back({titleNumber(entry.title), names[entry.path]});
    }
    const std::vector<std::string> folders = siteFolderNames(sources);

    if (!options.reader.empty()) {
        if (const Status s = readerBuilt(options.reader); !s) {
            context.fail(options.reader + ": " + s.error());
            return;
        }
    }
    std::vector<std::string> inputs = options.paths;
    if (!options.reader.empty()) inputs.push_back(options.reader);
    std::optional<OutputFolder> output =
        prepareOutputFolderOrFail(options.folder, options.force, "export site", inputs, context);
    if (!output) return;
    const fs::path top = output->path();
    if (!options.reader.empty()) {
        if (const Status s = copyReader(options.reader, top / "reader"); !s) {
            context.fail(output->shown(s.error()));
            return;
        }
    }
    SiteWriter writer(options, top, context);
    std::vector<SiteIssue> issues;
    for (size_t i = 0; i < shelf.entries.size(); ++i) {
        SiteIssue issue;
        issue.folder = folders[i];
        issue.number = sources[i].number;
        if (const Status s =
                writer.writeIssue(host, shelf.entries[i].path, shelf.cards()[i], issue);
            !s) {
            context.fail(output->shown(s.error()));
            return;
        }
        issues.push_back(std::move(issue));
    }
    const bool withReader = !options.reader.empty();
    if (const Status s = writeTextFile(top / "index.html", shelfPage(issues, writer.shelfLanguage(),
                                                                     withReader, shelf.notIssues));
        !s) {
        context.fail(output->shown((top / "index.html").string() + ": " + s.error()));
        return;
    }
    if (withReader) {
        if (const Status s = writeTextFile(top / "shelf.json", shelfJson(issues)); !s) {
            context.fail(output->shown((top / "shelf.json").string() + ": " + s.error()));
            return;
        }
    }
    commitOrFail(*output, options.folder, context);
}

}  // namespace

void setUpExportSiteCommand(CommandOptions& command, CommandContext& context) {
    auto options = std::make_shared<SiteOptions>();
    command.footer(
        _("Finds the issues as zp_w32 --shelf does (the zp*.exe files in each folder\n"
          "named and in the archives there, each archive named, each other path as a\n"
          "file) and writes index.html, the shelf: each issue's title picture, title\n"
          "and number in the shelf's order, linked to its edition; and NN/, what 'export\n"
          "html' writes (NN the title's number, or the file name where the title has\n"
          "none, a long one cut and given a hash; -2, -3 after a name taken), each page\n"
          "linking back to the shelf. With --reader, the browser reader in reader/,\n"
          "each issue's file and module in its folder, shelf.json for the reader's shelf,\n"
          "and links that open each issue, article and page in the reader. The article\n"
          "pages are marked up for Pagefind: 'npx pagefind@1.6.0 --site FOLDER' indexes\n"
          "the site, and the shelf page then shows a search box (served over HTTP, not\n"
          "from file://)."));
    command.arguments("PATH", options->paths,
                      _("Issue files, archives, and folders holding zp*.exe files"));
    command.required("-o,--output", options->folder,
                     _("The folder to write (created if missing; must be empty)"));
    command.flag("--force", options->force, _(kForceFolderHelp));
    command.option("--reader", options->reader,
                   _("A built browser reader (web/dist after web/build) to carry in reader/"));
    command.option("--lang", options->lang,
                   _("The pages' language tag (e.g. hu, so search stems its words); by default "
                     "each edition's is hu where its articles or contents hold \u0151, \u0171, "
                     "\u0150 or \u0170, else en, and the shelf's hu where any edition's is"));
    command.flag("--no-size-limit", options->noSizeLimit,
                 _("Write each edition even when it would take more than 16 times its "
                   "issue's size"));
    command.onRun([options, &context] { runExportSite(*options, context); });
}
