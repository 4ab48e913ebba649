#!/usr/bin/env python3
"""The maker's guide, followed as its reader would: the commands of its quick
start, every other command it gives in full, then its worked example, with the
edits the example asks for made here from the guide's own snippets. Every command is taken from the guide as it
stands, so a guide that drifts from what zptool does fails here."""

import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def fail(message):
    sys.exit(f"guide_test: {message}")


def section(guide, heading):
    start = guide.index(heading)
    end = guide.find("\n## ", start + len(heading))
    return guide[start : end if end >= 0 else len(guide)]


def run(zptool, command, cwd):
    words = command.split()
    if words[0] != "zptool":
        fail(f"not a zptool command: {command}")
    done = subprocess.run([zptool, *words[1:]], cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"'{command}' exited {done.returncode}: {done.stderr.strip()} {done.stdout.strip()}")
    return done


def render(zptool, issue, keys, out, cwd):
    run(zptool, f"zptool render {issue} --keys {keys} -o {out}" if keys else
        f"zptool render {issue} -o {out}", cwd)
    return (cwd / out).read_bytes()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: guide_test.py GUIDE ZPTOOL")
    guide = Path(sys.argv[1]).read_text()
    zptool = str(Path(sys.argv[2]).resolve())
    work = Path(tempfile.mkdtemp())
    try:
        # The short way: its indented block (the editor's line is the reader's).
        quick = section(guide, "## The short way")
        commands = [re.split(r"\s+# ", line)[0].strip() for line in quick.splitlines()
                    if line.startswith("    zptool ")]
        if len(commands) < 4:
            fail(f"the quick start names {len(commands)} commands")
        for command in commands:
            run(zptool, command, work)

        # Every other command the guide gives in full (placeholders such as
        # ISSUE are templates, not commands), on the short way's folder.
        rest = guide.replace(quick, "").replace(section(guide, "## A worked example"), "")
        given = [re.split(r"\s+# ", line)[0].strip() for line in rest.splitlines()
                 if line.startswith("    zptool ")]
        given += [" ".join(s.split()) for s in re.findall(r"`(zptool [^`]+)`", rest)]
        given = [c for c in given if len(c.split()) > 2 and not re.search(r"\b[A-Z]{3,}\b", c)]
        if not given:
            fail("the guide gives no command outside the short way and the example")
        for command in given:
            run(zptool, command, work)

        # The worked example: its commands in backquotes, its snippets, in order.
        example = section(guide, "## A worked example")
        spans = [" ".join(s.split()) for s in re.findall(r"`([^`]+)`", example)]
        commands = [s for s in spans if s.startswith("zptool ") and len(s.split()) > 2]
        if [c.split()[1] for c in commands] != ["new", "check", "pack", "render"]:
            fail(f"the worked example's commands changed: {commands}")
        new, check, pack, show = commands
        run(zptool, new, work)
        folder = work / new.split()[2]

        (folder / "news.utf8.txt").write_text("News\n\nThe winter issue is out.\n")
        slots = [s for s in spans if s.startswith('{"slot"')]
        news_line = next(line.strip() for line in example.splitlines()
                         if line.startswith("       News "))
        number = news_line.split()[-1]
        if len(news_line) - len(number) != 40:
            fail(f"the guide's contents line puts its number at column "
                 f"{len(news_line) - len(number) + 1}: {news_line!r}")
        manifest = (folder / "manifest.json").read_text()
        at = manifest.rindex("}", 0, manifest.rindex("]"))  # the last slot
        manifest = manifest[:at + 1] + "".join(",\n    " + s for s in slots) + manifest[at + 1:]
        (folder / "manifest.json").write_text(manifest)
        shutil.copy(folder / "picture.gif", folder / "photo.gif")
        with (folder / "contents.utf8.txt").open("a") as contents:
            contents.write(news_line + "\n" + "Photo".ljust(40) + "512\n")
        title = next(s for s in spans if s.startswith("Zephyrine "))
        (folder / "title.utf8.txt").write_text(title + "\n")

        run(zptool, check, work)
        run(zptool, pack, work)
        issue = pack.split()[-1]
        run(zptool, show, work)
        shown = (work / show.split()[-1]).read_bytes()
        # The screen the example promises is the news article, not the contents
        # nor one of the starter's own items.
        others = {keys: render(zptool, issue, keys, "other.png", work)
                  for keys in ["", "Enter", "Enter,Enter", "Enter,Down,Enter",
                               "Enter,Down,Down,Enter", "Enter,Down,Down,Down,Down,Enter"]}
        for keys, other in others.items():
            if other == shown:
                fail(f"the worked example's render shows what --keys {keys} shows")
        done = run(zptool, f"zptool cat {issue} {number}", work)
        if "The winter issue is out." not in done.stdout:
            fail("the news article is not in the packed issue")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
