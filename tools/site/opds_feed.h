#pragma once

#include <string>

#include "tools/site/site_catalog.h"

// The media type of an OPDS acquisition feed, as links to catalog.xml name it.
inline constexpr char kOpdsAcquisitionType[] =
    "application/atom+xml;profile=opds-catalog;kind=acquisition";

// catalog.xml: the site's run as an OPDS 1.2 acquisition feed (Atom), which
// reading apps browse and download from. Its id is a UUID of version 5 of the
// issues' SHA-256 values, sorted; each issue is an entry in shelf order, whose
// id is its EPUB's, with its number as a category, its items' titles as the
// summary, and links to its EPUB, title picture, thumbnail and HTML edition.
// Every link is relative to the site's top, where the feed stands.
std::string opdsFeed(const SiteCatalog& catalog);
