// zptool export site: every issue that the shelf finds in the paths given, as
// one static site: a shelf page and each issue's edition, and with --reader
// the browser reader with the issues' files.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/module_beside.h"
#include "app/shelf.h"
#include "app/shelf_candidates.h"
#include "common/content_key.h"
#include "magazine/code_page_guess.h"
#include "magazine/issue_order.h"
#include "magazine/magazine.h"
#include "screens/png_encoder.h"
#include "screens/shelf_screen.h"
#include "tools/commands/command.h"
#include "tools/commands/command_parser.h"
#include "tools/site/epub_edition.h"
#include "tools/site/html_edition.h"
#include "tools/site/opds_feed.h"
#include "tools/site/previous_site.h"
#include "tools/site/site_catalog.h"
#include "tools/site/site_folder_names.h"
#include "tools/site/site_shelf.h"
#include "tools/support/disk_host.h"
#include "tools/support/file_io.h"
#include "tools/support/sha_digest.h"

namespace fs = std::filesystem;

namespace {

// The values the parser fills in. An empty reader means a site without the browser reader, and an
// empty lang leaves the language to each edition.
struct SiteOptions {
    std::vector<std::string> paths;
    std::string folder;
    std::string reader;
    std::string lang;
    bool force = false;
    bool update = false;
    bool noSizeLimit = false;
};

// The files of a built web/dist that the reader cannot run without.
constexpr const char* kReaderFiles[] = {"index.html", "reader.js", "zp_web.js", "zp_web.wasm"};

// siteFileName's name for each of `names`, with "_" before it while an
// earlier one has it: the files an edition's folder holds besides its pages.
std::vector<std::string> siteFileNamesApart(const std::vector<std::string>& names) {
    // The result has one name for each name given, in the same order, so callers can index it by
    // position. Earlier names keep their form: if three all came out as a.mod, they would become
    // a.mod, _a.mod and __a.mod.
    std::vector<std::string> apart;
    for (const std::string& name : names) {
        std::string free = siteFileName(name);
        while (std::find(apart.begin(), apart.end(), free) != apart.end()) free = "_" + free;
        apart.push_back(free);
    }
    return apart;
}

// Whether `dist` holds a built reader; the reason reads after "DIST: ".
Status readerBuilt(const fs::path& dist) {
    for (const char* name : kReaderFiles) {
        std::error_code error;
        // A missing file can set the error code as well. The two codes let through below mean just
        // that, and fall to the regular-file test, whose message says what a built reader lacks.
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

// Copies the regular files at the top of `dist` and does not go down into its subfolders. The
// parent of `into` must exist, as create_directory makes one level only.
Status copyReader(const fs::path& dist, const fs::path& into) {
    std::error_code error;
    fs::create_directory(into, error);
    if (error) return Error{into.string() + ": " + error.message()};
    // The page, its scripts and the licences; the demo beside them is not the site's.
    for (fs::directory_iterator it(dist, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's own error code: an entry whose type cannot be told is
        // skipped, whereas a failure to step through the folder ends the loop and is reported
        // after it.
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

// Writes the editions one after another under the site's top folder and gathers what the shelf
// page needs of them all. It keeps references to the options, the context and the dependencies,
// which must outlive it. htmlOptions_ points at links_ in the same object, so a copied writer
// would still point at the links of the one it came from.
class SiteWriter {
  public:
    SiteWriter(const SiteOptions& options, const fs::path& top, CommandContext& context,
               const SiteDependencies& dependencies, int64_t modified, const PreviousSite* previous)
        : options_(options),
          top_(top),
          context_(context),
          dependencies_(dependencies),
          modified_(modified),
          previous_(previous) {}

    // One issue's folder: its edition, its EPUB, its thumbnail, and with the
    // reader its file and module; or, when --update finds it unchanged, the
    // folder as the site held it. Fills `issue` with what the shelf shows of
    // it and `entry` with what the catalogues say.
    Status writeIssue(DiskHost& host, const std::string& path, const ShelfCard& card,
                      SiteIssue& issue, CatalogIssue& entry) {
        const fs::path folder = top_ / issue.folder;
        std::error_code error;
        fs::create_directory(folder, error);
        if (error) return Error{folder.string() + ": " + error.message()};
        // The catalogue entry, the content key and the edition are all made from this one read, so
        // they describe the same bytes even if the file changes during the run.
        std::optional<std::vector<uint8_t>> bytes = host.readRegularFile(path, kMaxIssueBytes);
        if (!bytes) return Error{path + ": cannot be read"};
        // The module is recorded whether or not the site carries it: an
        // edition on a site with the reader links it.
        std::optional<std::vector<uint8_t>> music;
        const std::optional<std::string> module = moduleBeside(host, path);
        // A module that is found but cannot be read counts as none: entry.module stays empty, and
        // neither a file nor a link is made for it.
        if (module) music = host.readRegularFile(*module, kMaxModuleBytes);
        entry.issue = catalogFile(fs::path(path).filename().string(), *bytes);
        if (music) entry.module = catalogFile(fs::path(*module).filename().string(), *music);
        // The order matters, as the EPUB, the issue file and the module are taken below as
        // names[0], names[1] and names[2]. Without a module an empty name holds the third place,
        // and names[2] is then left unread.
        const std::vector<std::string> names = siteFileNamesApart(
            {fs::path(entry.issue.name).stem().string() + ".epub", entry.issue.name,
             entry.module ? entry.module->name : std::string()});
        entry.folder = issue.folder;
        entry.epub = issue.folder + "/" + names[0];
        // Derived from the digest of the issue's bytes, so the same issue keeps its identifier
        // from run to run, even under another file name.
        entry.identifier = uuidV5UrlUrn(entry.issue.sha256);
        issue.thumbnail = issue.folder + "/thumbnail.png";
        // These paths start at the site's top folder, unlike the names written in writeEdition,
        // which are joined to the issue's own folder. Without the reader they stay empty, and the
        // issue's file is not copied either.
        if (!options_.reader.empty()) {
            issue.issueFile = issue.folder + "/" + names[1];
            if (entry.module) issue.moduleFile = issue.folder + "/" + names[2];
            issue.contentKey = contentKey(*bytes);
        }

        // What the catalogue said of an edition kept is what this zptool would
        // say of the same bytes.
        if (const CatalogIssue* before =
                previous_ ? previous_->unchanged(entry, dependencies_) : nullptr) {
            // There are three outcomes: an error ends the export, true means the earlier folder
            // now stands at `folder`, and false falls through to writing the edition anew.
            const Result<bool> kept = previous_->keepEdition(*before, folder);
            if (!kept) return Error{kept.error()};
            if (*kept) {
                // These values otherwise come from reading the issue in writeEdition, which a kept
                // edition skips, so they are carried over from the old catalogue. The number, the
                // folder and the file names were already set for this run.
                entry.title = before->title;
                entry.lang = before->lang;
                entry.codePage = before->codePage;
                entry.codePageScore = before->codePageScore;
                entry.items = before->items;
                issue.title = entry.title;
                // Kept editions count as well; otherwise an update that changed nothing could turn
                // a Hungarian shelf page into an English one.
                if (entry.lang == "hu") anyHungarian_ = true;
                return {};
            }
        }
        // The bytes are moved away here, so whatever is computed from them, such as the catalogue
        // entry and the content key, has to come before this call.
        if (const Status s = writeEdition(path, std::move(*bytes), music, names, issue, entry);
            !s) {
            return s;
        }
        // The picture was already drawn for the shelf card, so it is only encoded here. An empty
        // result means the encoding failed. A kept edition returns before this point and relies on
        // the thumbnail in its old folder.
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
        // Complete only after writeIssue has run for the last issue, since any of them may set the
        // flag; asked earlier, it could answer "en" too soon.
        if (!options_.lang.empty()) return options_.lang;
        return anyHungarian_ ? "hu" : "en";
    }

  private:
    // The files of a changed or new edition: with the reader the issue's
    // file and module, the pages and the EPUB.
    Status writeEdition(const std::string& path, std::vector<uint8_t> bytes,
                        const std::optional<std::vector<uint8_t>>& music,
                        const std::vector<std::string>& names, SiteIssue& issue,
                        CatalogIssue& entry) {
        const fs::path folder = top_ / issue.folder;
        if (!options_.reader.empty()) {
            if (const Status s = writeFile(folder / names[1], bytes); !s) {
                return Error{(folder / names[1]).string() + ": " + s.error()};
            }
            // `music` holds a value exactly when entry.module does, so names[2] is a real module
            // name here.
            if (music) {
                if (const Status s = writeFile(folder / names[2], *music); !s) {
                    return Error{(folder / names[2]).string() + ": " + s.error()};
                }
            }
        }
        // The EPUB reads the issue afresh, as export epub does: the same bytes.
        // A picture that does not decode is named once, by the pages.
        {
            // Passed without a move, because the digest below and the second Magazine still need
            // the bytes. The block ends this Magazine's life before the other is made.
            Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(bytes)));
            const EpubEditionOptions epubOptions{.issue = path,
                                                 .sourceName = fs::path(path).filename().string(),
                                                 .codepage = "auto",
                                                 .lang = options_.lang,
                                                 .modified = modified_,
                                                 .noSizeLimit = options_.noSizeLimit};
            // A stream with no buffer drops whatever is written to it, which silences the EPUB's
            // own messages; the pages report theirs to the context.
            std::ostream nowhere(nullptr);
            EpubEdition epub(epubOptions, magazine, sha256(bytes), nowhere);
            const Result<std::vector<uint8_t>> built = epub.build();
            if (!built) return Error{built.error()};
            if (const Status s = writeFile(folder / names[0], *built); !s) {
                return Error{(folder / names[0]).string() + ": " + s.error()};
            }
        }
        // A fresh Magazine, as reading texts for the EPUB has altered the image held by the first.
        // This is the last use of `bytes`, so it is moved.
        Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(std::move(bytes))));
        // Before any text is read, which blanks its NULs in the image.
        const CodePageGuess guess = CodePageGuess::of(*magazine.archive);
        entry.codePage = guess.name;
        entry.codePageScore = guess.score;
        // `site` points at links_, which still holds the links of the issue before. That does no
        // harm as long as links_ is filled again before edition.write().
        htmlOptions_ = {.issue = path,
                        .folder = folder,
                        .codepage = "auto",
                        .lang = options_.lang,
                        .noSizeLimit = options_.noSizeLimit,
                        .site = &links_};
        HtmlEdition edition(htmlOptions_, magazine, context_.err);
        entry.title = edition.issueTitle();
        entry.lang = edition.language();
        issue.title = entry.title;
        if (entry.lang == "hu") anyHungarian_ = true;
        // The links need the title, which the edition works out itself, so they are set between
        // making the edition and writing it. Pages lie one folder below the shelf, hence the
        // "../"; an empty reader address stands for a site without the reader.
        links_ = {.shelf = "../index.html",
                  .reader = options_.reader.empty() ? "" : readerAddress(issue, "../"),
                  .issueTitle = issue.title,
                  .epub = names[0]};
        if (const Status s = edition.write(); !s) return s;
        // Uses the table of the same guess whose name and score were recorded above, so the
        // catalogue's items agree with the code page it states.
        entry.items = catalogItems(magazine, guess.table());
        return {};
    }

    const SiteOptions& options_;
    fs::path top_;
    CommandContext& context_;
    const SiteDependencies& dependencies_;
    int64_t modified_;
    // Null when there is no earlier site to keep editions from; every issue is then written in
    // full.
    const PreviousSite* previous_;
    SiteLinks links_;
    HtmlEditionOptions htmlOptions_;
    // Set by any Hungarian edition, written or kept, and not cleared between issues.
    bool anyHungarian_ = false;
};

// Works in stages: find the issues, settle names, reader and time, prepare the output, write each
// edition, then the shelf and catalogues, and commit at the end. Problems with the inputs are thus
// met before the output folder is touched, and a failure at any later step returns before the
// commit.
void runExportSite(const SiteOptions& options, CommandContext& context) {
    DiskHost& host = context.host;
    const std::vector<ShelfCandidate> candidates = gatherShelfCandidates(host, options.paths);
    const Shelf shelf = Shelf::load(host, candidates);
    if (shelf.entries.empty()) {
        context.fail("no issue among the files given");
        return;
    }
    if (shelf.notIssues > 0) context.warn(shelf.footer());
    // The shelf's entries carry a path and a title but not the candidate's name, which the folder
    // names need, so the two lists are joined here by path.
    std::map<std::string, std::string> names;
    for (const ShelfCandidate& candidate : candidates) names[candidate.path] = candidate.name;
    std::vector<SiteFolderSource> sources;
    for (const ShelfEntry& entry : shelf.entries) {
        sources.push_back({titleNumber(entry.title), names[entry.path]});
    }
    // All sources are named in one call, so that a name already taken can be told apart. The
    // result runs parallel to shelf.entries, and the loop below uses one index for both.
    const std::vector<std::string> folders = siteFolderNames(sources);

    if (!options.reader.empty()) {
        if (const Status s = readerBuilt(options.reader); !s) {
            context.fail(options.reader + ": " + s.error());
            return;
        }
    }
    // getenv gives null when the variable is unset, and editionTime receives it as it is. The one
    // time it returns goes into every EPUB and into the catalogue's dependencies.
    const Result<int64_t> modified = editionTime(std::getenv("SOURCE_DATE_EPOCH"));
    if (!modified) {
        context.fail(modified.error());
        return;
    }
    const bool withReader = !options.reader.empty();
    // The dependencies record what besides the issue's bytes shapes an edition; the writer hands
    // them to the earlier site when it asks whether an edition is unchanged. The writer keeps a
    // reference to them, so the catalogue has to be declared before it.
    SiteCatalog catalog{.title = kShelfTitle,
                        .dependencies = {.zptool = ZP_VERSION,
                                         .reader = withReader,
                                         .lang = options.lang,
                                         .modified = isoTime(*modified)},
                        .issues = {}};
    std::vector<std::string> inputs = options.paths;
    if (withReader) inputs.push_back(options.reader);
    // --update takes the folder a site was written in, as --force would, but
    // keeps what has not changed; a folder that holds no site is refused.
    std::optional<OutputFolder> output = prepareOutputFolderOrFail(
        options.folder, options.force || options.update, "export site", inputs, context);
    if (!output) return;
    std::optional<PreviousSite> previous;
    bool searchIndexDropped = false;
    // With --force alone this is skipped and every edition is written. With --update, a folder
    // without catalog.json is refused unless --force is given too, and a catalogue that cannot be
    // opened brings a warning and a full rewrite.
    if (const std::optional<fs::path> before = output->previous(); before && options.update) {
        // Noted now, while the earlier site is still at hand, and told after the commit, when the
        // index has really been left out.
        searchIndexDropped = PreviousSite::holdsSearchIndex(*before);
        if (!PreviousSite::holdsCatalog(*before)) {
            if (!options.force) {
                context.fail(options.folder +
                             ": not a site that export site wrote (no catalog.json); --force "
                             "replaces what it holds");
                return;
            }
        } else if (Result<PreviousSite> opened = PreviousSite::open(*before); opened) {
            previous.emplace(std::move(*opened));
        } else {
            context.warn((fs::path(options.folder) / "catalog.json").string() + ": " +
                         opened.error() + "; every edition is written anew");
        }
    }
    const fs::path top = output->path();
    if (withReader) {
        if (const Status s = copyReader(options.reader, top / "reader"); !s) {
            context.fail(output->shown(s.error()));
            return;
        }
    }
    // The pointer leads into the optional above, which must therefore keep its value for as long
    // as the writer is used.
    SiteWriter writer(options, top, context, catalog.dependencies, *modified,
                      previous ? &*previous : nullptr);
    std::vector<SiteIssue> issues;
    for (size_t i = 0; i < shelf.entries.size(); ++i) {
        SiteIssue issue;
        issue.folder = folders[i];
        issue.number = sources[i].number;
        CatalogIssue entry;
        entry.number = sources[i].number;
        // One issue that fails ends the whole export, so the shelf and the catalogues list no
        // edition that is missing from the site.
        if (const Status s =
                writer.writeIssue(host, shelf.entries[i].path, shelf.cards()[i], issue, entry);
            !s) {
            context.fail(output->shown(s.error()));
            return;
        }
        issues.push_back(std::move(issue));
        catalog.issues.push_back(std::move(entry));
    }
    // Made after the loop because the shelf's language and both catalogues depend on all the
    // issues.
    std::vector<std::pair<std::string, std::string>> files = {
        {"index.html", shelfPage(issues, writer.shelfLanguage(), withReader, shelf.notIssues)},
        {"catalog.xml", opdsFeed(catalog)},
        {"catalog.json", catalog.json()}};
    if (withReader) files.emplace_back("shelf.json", shelfJson(issues));
    for (const auto& [name, text] : files) {
        if (const Status s = writeTextFile(top / name, text); !s) {
            context.fail(output->shown((top / name).string() + ": " + s.error()));
            return;
        }
    }
    // The last step that can fail. The warning about the search index follows it, so a run that
    // could not be committed does not tell the user to index the site again.
    if (!commitOrFail(*output, options.folder, context)) return;
    if (searchIndexDropped) {
        context.warn((fs::path(options.folder) / "pagefind").string() +
                     ", the search index, was left out as it no longer matches the site: run 'npx "
                     "pagefind@1.6.0 --site " +
                     options.folder + "' again");
    }
}

}  // namespace

void setUpExportSiteCommand(CommandOptions& command, CommandContext& context) {
    // Held by the handler as well, since the parser fills the fields and the export runs after
    // this function has returned.
    auto options = std::make_shared<SiteOptions>();
    command.footer(
        _("Finds the issues as zp_w32 --shelf does (the zp*.exe files in each folder\n"
          "named and in the archives there, each archive named, each other path as a\n"
          "file) and writes index.html, the shelf: each issue's title picture, title\n"
          "and number in the shelf's order, linked to its edition; and NN/, what 'export\n"
          "html' writes (NN the title's number, or the file name where the title has\n"
          "none, a long one cut and given a hash; -2, -3 after a name taken), each page\n"
          "linking back to the shelf, with the issue's EPUB as 'export epub' writes it.\n"
          "catalog.xml lists the run as an OPDS catalogue, which reading apps open by\n"
          "its address; catalog.json lists it for programs, with each issue's and\n"
          "module's SHA-256 and size, and what the editions were made with. With\n"
          "--reader, the browser reader in reader/, each issue's file and module in its\n"
          "folder, shelf.json for the reader's shelf, and links that open each issue,\n"
          "article and page in the reader. The article pages are marked up for\n"
          "Pagefind: 'npx pagefind@1.6.0 --site FOLDER' indexes the site, and the shelf\n"
          "page then shows a search box (served over HTTP, not from file://)."));
    command.arguments("PATH", options->paths,
                      _("Issue files, archives, and folders holding zp*.exe files"));
    command.required("-o,--output", options->folder,
                     _("The folder to write (created if missing; must be empty)"));
    command.flag("--force", options->force, _(kForceFolderHelp));
    command.flag("--update", options->update,
                 _("Update the site written in the folder before: editions whose issue, module "
                   "and options are unchanged are kept, the others written, those of issues no "
                   "longer given dropped (catalog.json says what each was made of)"));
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
