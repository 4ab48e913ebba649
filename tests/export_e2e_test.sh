#!/usr/bin/env bash
# The HTML edition of the demo issue in a real browser: headless Chromium
# renders the index and an article page (screenshots that must show the
# issue's colours, the article's text in the issue's font, drawn on the pixel
# grid without smoothing), and the article's text read back from the rendered
# DOM (page marks and links left out) must equal `zptool cat` of that article.
set -euo pipefail

build="$(cd "${1:?usage: export_e2e_test.sh BUILD_DIR}" && pwd)"
zptool="$build/zptool"
helper="$build/make_fixture"
issue="$build/demo/zp01.exe"

fail() {
  echo "export_e2e_test: $*" >&2
  exit 1
}

for tool in chromium python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$zptool" "$helper"; do
  [[ -x "$program" ]] || fail "$program is not built"
done
[[ -f "$issue" ]] || fail "the demo issue is not built ($issue)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$zptool" export html "$issue" -o "$work/site" || fail "export html failed"

browser() {  # ARGUMENTS...: one headless run with a profile of its own
  local profile
  profile="$(mktemp -d "$work/profile.XXXXXX")"
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" 2>>"$work/chromium.log"
}

# The colours the pages use: the demo's text colours and the background's.
colour() {  # NAME: a colour the page's style sheet gives NAME
  sed -n "s/^$1 { \\(background\\|color\\): #\\([0-9a-f]*\\).*/\\2/p" "$work/site/index.html" | head -n 1
}
background="$(colour body)"
highlight="$(colour '\.h')"
[[ -n "$background" && -n "$highlight" ]] || fail "no colours in the style sheet"

for page in index 009-article; do
  browser --window-size=1024,1400 --hide-scrollbars --screenshot="$work/$page.png" \
    "file://$work/site/$page.html" >/dev/null || fail "chromium could not render $page.html"
  "$helper" colours "$work/$page.png" "$background" "$highlight" ||
    fail "$page.html does not show the issue's colours"
done
# The browser's own fonts are smoothed, hundreds of shades on a page of text;
# the edition's font.ttf at 16 pixels a line leaves the page's few colours.
"$helper" crisp "$work/009-article.png" 16 ||
  fail "009-article.html does not draw its text with the issue's font at 100%"

for item in 8 9 10; do
  page="$(printf '%03d-article.html' "$item")"
  browser --dump-dom "file://$work/site/$page" >"$work/dom.html" || fail "no DOM for $page"
  python3 - "$work/dom.html" >"$work/dom.txt" <<'PYTHON'
import html.parser, sys

class ArticleText(html.parser.HTMLParser):
    """The text of pre#article, without the page marks."""
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0          # elements open inside pre#article
        self.skip = 0           # depth at which a page mark opened, 0 when outside one
        self.text = []
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if self.depth == 0 and tag == "pre" and attrs.get("id") == "article":
            self.depth = 1
        elif self.depth:
            self.depth += 1
            if not self.skip and "page-mark" in (attrs.get("class") or "").split():
                self.skip = self.depth
    def handle_endtag(self, tag):
        if self.depth:
            if self.skip == self.depth:
                self.skip = 0
            self.depth -= 1
    def handle_data(self, data):
        if self.depth and not self.skip:
            self.text.append(data)

parser = ArticleText()
parser.feed(open(sys.argv[1], encoding="utf-8").read())
sys.stdout.write("".join(parser.text))
PYTHON
  "$zptool" cat "$issue" "$item" >"$work/cat.txt"
  cmp -s "$work/dom.txt" "$work/cat.txt" ||
    fail "$page: the rendered text differs from zptool cat: $(diff "$work/cat.txt" "$work/dom.txt" | head -n 5)"
done
echo "export_e2e_test: index and article render, in the issue's font; the text read back equals zptool cat"
