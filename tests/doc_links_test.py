#!/usr/bin/env python3
"""The documents' links, followed as a reader would: every relative link of every
Markdown file in the sources must reach a file, and a #fragment a heading of it.
The documents installed beside the README keep their layout there, so a link
from one of them (the README aside, which also points into the sources) must
reach another installed file, or it breaks once installed.

    doc_links_test.py SOURCE_DIR INSTALLED...   (INSTALLED: paths from SOURCE_DIR)
    doc_links_test.py --installed DOC_DIR       (the installed documents themselves;
                                                 the README's links into the sources left out)"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
SKIPPED_DIRS = {"node_modules", "run", "dist"}


def markdown_files(root):
    for path in sorted(root.rglob("*.md")):
        parts = path.relative_to(root).parts
        if any(p.startswith((".", "build")) or p in SKIPPED_DIRS for p in parts[:-1]):
            continue
        yield path


def prose_lines(text):
    """The lines outside code blocks, with inline code removed."""
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    ") or line.startswith("\t"):
            continue
        yield re.sub(r"`[^`]*`", "", line)


def anchors(path):
    """GitHub's fragment of each heading: lower case, punctuation dropped, spaces as -."""
    seen = {}
    result = set()
    fenced = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        if fenced or not line.startswith("#"):
            continue
        title = line.lstrip("#").strip().lower()
        slug = re.sub(r"[^\w\- ]", "", title).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def links(path):
    for line in prose_lines(path.read_text(encoding="utf-8")):
        for target in LINK.findall(line):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):  # https:, mailto:
                continue
            yield target


def main():
    args = sys.argv[1:]
    in_place = args[:1] == ["--installed"]
    if in_place:
        args = args[1:]
    if len(args) < 1 or (in_place and len(args) != 1):
        sys.exit("usage: doc_links_test.py SOURCE_DIR INSTALLED... | --installed DOC_DIR")
    root = Path(args[0]).resolve()
    installed = {(root / name).resolve() for name in args[1:]}
    readme = (root / "README.md").resolve()
    problems = []
    for missing in sorted(p for p in installed if not p.is_file()):
        problems.append(f"{missing.relative_to(root)}: installed, but not in the sources")
    checked = 0
    for doc in markdown_files(root):
        name = doc.relative_to(root)
        for target in links(doc):
            checked += 1
            file_part, _, fragment = target.partition("#")
            dest = (doc.parent / file_part).resolve() if file_part else doc.resolve()
            if not dest.is_file():
                if in_place and doc.resolve() == readme:
                    continue
                problems.append(f"{name}: {target}: no such file")
                continue
            if fragment and dest.suffix == ".md" and fragment not in anchors(dest):
                problems.append(f"{name}: {target}: no heading #{fragment}")
            if doc.resolve() in installed and doc.resolve() != readme and dest not in installed:
                problems.append(f"{name}: {target}: not installed beside it")
    for problem in problems:
        print(f"doc_links_test: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    if checked == 0:
        sys.exit("doc_links_test: no links found; is SOURCE_DIR the source tree?")


if __name__ == "__main__":
    main()
