/*
 * Opens a site written earlier and hands its unchanged editions on to a new one. The old catalogue
 * is parsed at opening and indexed by folder name; an issue of the new run is then looked up
 * there, and on a match its edition's files are linked or copied across. The old folder is read
 * again for each edition kept, so it must stay in place until the last of them is done.
 */
#include "tools/site/previous_site.h"

#include <system_error>
#include <utility>
#include <vector>

#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

// symlink_status looks at the link itself, so a symbolic link to a file gives false, as do a
// missing path and a failed lookup.
bool regularFile(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

}  // namespace

PreviousSite::PreviousSite(fs::path folder, SiteCatalog catalog)
    : folder_(std::move(folder)), catalog_(std::move(catalog)) {
    // The map holds positions, not pointers, so it stays right when the object is moved. Of two
    // entries with the same folder, emplace keeps the first.
    for (size_t i = 0; i < catalog_.issues.size(); ++i) {
        byFolder_.emplace(catalog_.issues[i].folder, i);
    }
}

bool PreviousSite::holdsCatalog(const fs::path& folder) {
    return regularFile(folder / "catalog.json");
}

Result<PreviousSite> PreviousSite::open(const fs::path& folder) {
    const fs::path path = folder / "catalog.json";
    if (!regularFile(path)) return Error{"not a file"};
    const Result<Bytes> bytes = readFile(path, kMaxCatalogBytes);
    if (!bytes) return Error{bytes.error()};
    Result<SiteCatalog> catalog = SiteCatalog::parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!catalog) return Error{catalog.error()};
    return PreviousSite(folder, std::move(*catalog));
}

const CatalogIssue* PreviousSite::unchanged(const CatalogIssue& now,
                                            const SiteDependencies& dependencies) const {
    if (!(catalog_.dependencies == dependencies)) return nullptr;
    const auto found = byFolder_.find(now.folder);
    if (found == byFolder_.end()) return nullptr;
    const CatalogIssue& before = catalog_.issues[found->second];
    // The EPUB's path is compared as well, since keepEdition looks for that name in the old
    // folder.
    const bool same =
        before.issue == now.issue && before.module == now.module && before.epub == now.epub;
    return same ? &before : nullptr;
}

Result<bool> PreviousSite::keepEdition(const CatalogIssue& issue, const fs::path& into) const {
    const fs::path from = folder_ / issue.folder;
    std::error_code error;
    if (fs::symlink_status(from, error).type() != fs::file_type::directory) {
        return false;
    }
    // Every name is looked at before any is kept, so that a folder found
    // wanting leaves `into` empty for the edition to be written.
    std::vector<std::string> names;
    // A failed increment ends the loop too, so the error is looked at again below: a listing cut
    // short counts as wanting.
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        if (!regularFile(it->path())) return false;
        names.push_back(it->path().filename().string());
    }
    const std::string epub = fs::path(issue.epub).filename().string();
    if (error || !regularFile(from / "index.html") || !regularFile(from / epub)) return false;
    for (const std::string& name : names) {
        std::error_code linkError;
        fs::create_hard_link(from / name, into / name, linkError);
        if (!linkError) continue;
        // A file system without hard links, or a file at its link count: a copy.
        const Result<Bytes> bytes = readFile(from / name);
        // From here a failure is an error and not false, because `into` may already hold some of
        // the files.
        if (!bytes) return Error{(from / name).string() + ": " + bytes.error()};
        if (const Status s = writeFile(into / name, *bytes); !s) {
            return Error{(into / name).string() + ": " + s.error()};
        }
    }
    return true;
}

bool PreviousSite::holdsSearchIndex(const fs::path& folder) {
    std::error_code error;
    return fs::exists(fs::symlink_status(folder / "pagefind", error));
}
