#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tools/site/site_catalog.h"
#include "tools/support/result.h"

// A site that export site wrote before, as --update takes it: its catalogue,
// and the editions in it that are made of the same bytes with the same
// options as they would be now, whose files the new site keeps.
class PreviousSite {
  public:
    // The site in `folder` (its contents as they are, not the site being
    // written); the reason reads after "catalog.json: ". catalog.json is
    // untrusted input: read within kMaxCatalogBytes and checked field by field.
    static Result<PreviousSite> open(const std::filesystem::path& folder);
    // Whether `folder` holds catalog.json at all (a file, not a link).
    static bool holdsCatalog(const std::filesystem::path& folder);

    // The old catalogue's entry for `now` when its edition can be kept: the
    // same issue and module (names, sizes and SHA-256), in the same folder,
    // made by the same zptool with the same options; else null.
    const CatalogIssue* unchanged(const CatalogIssue& now,
                                  const SiteDependencies& dependencies) const;
    // Puts the files of the edition in `folder` into `into` (an empty folder),
    // each a hard link where the file system makes one, else a copy; false,
    // with nothing put there, when the old folder is not as the site wrote it
    // (a link, a folder inside, no index.html or EPUB), and the edition is to
    // be written instead.
    Result<bool> keepEdition(const CatalogIssue& issue, const std::filesystem::path& into) const;
    // Whether `folder` holds a search index, which a site updated cannot keep.
    static bool holdsSearchIndex(const std::filesystem::path& folder);

  private:
    PreviousSite(std::filesystem::path folder, SiteCatalog catalog);
    std::filesystem::path folder_;
    SiteCatalog catalog_;
    std::map<std::string, size_t> byFolder_;
};
