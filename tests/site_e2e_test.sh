#!/usr/bin/env bash
# A static site of three issues (zptool export site), one of them inside a
# .zip, indexed by Pagefind and searched in headless Chromium: a word that only
# one article holds must give one result, which opens that article's page.
# With web/dist built (web/build), the site carries the reader, and its shelf,
# kept positions and links into it are tried too. Pagefind is installed by
# this test into a cache folder with npm; without npm the test is skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: site_e2e_test.sh BUILD_DIR}" && pwd)"
zptool="$build/zptool"
dist="$root/web/dist"
version=1.6.0

fail() {
  echo "site_e2e_test: $*" >&2
  exit 1
}
for tool in chromium python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
[[ -x "$zptool" ]] || fail "$zptool is not built"

cache="${XDG_CACHE_HOME:-$HOME/.cache}/zp-reader/pagefind-$version"
pagefind="$cache/node_modules/.bin/pagefind"
if [[ ! -x "$pagefind" ]]; then
  if ! command -v npm >/dev/null; then
    echo "site_e2e_test: SKIP: npm is missing, so Pagefind cannot be installed (Debian package npm, see .ci/deps)"
    exit 77
  fi
  mkdir -p "$cache"
  npm install --no-audit --no-fund --prefix "$cache" "pagefind@$version" >"$cache/install.log" 2>&1 ||
    fail "npm could not install pagefind@$version: $(tail -n 5 "$cache/install.log")"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/library"

# Three small issues from zptool new, each with a title of its own; only the
# second one's second article holds the word searched for.
word=Quetzalcoatlus
for n in 1 2 3; do
  "$zptool" new "$work/src$n" >/dev/null
  printf 'Zephyrine %s. - a search test\n' "$n" >"$work/src$n/title.utf8.txt"
  if [[ $n == 2 ]]; then
    printf '\nA %s flew over the pages here.\n' "$word" >>"$work/src$n/making.utf8.txt"
  fi
  "$zptool" pack "$work/src$n" -o "$work/zp0$n.exe" >/dev/null
done
mv "$work/zp01.exe" "$work/zp02.exe" "$work/library/"
# The third issue is inside a zip beside the library folder.
(cd "$work" && python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED).write(sys.argv[2])' third.zip zp03.exe)
rm "$work/zp03.exe"

reader=()
[[ -f "$dist/zp_web.wasm" ]] && reader=(--reader "$dist")
"$zptool" export site "$work/library" "$work/third.zip" -o "$work/site" --lang hu "${reader[@]}" ||
  fail "export site failed"
"$pagefind" --site "$work/site" >"$work/pagefind.log" 2>&1 ||
  fail "pagefind failed: $(tail -n 5 "$work/pagefind.log")"
grep -q '"hu"' "$work/site/pagefind/pagefind-entry.json" ||
  fail "the index is not in the pages' language (hu)"

article="02/007-article.html"
[[ -f "$work/site/$article" ]] || fail "no $article in the site"
timeout 600 python3 "$root/web/test/site_e2e_test.py" "$work/site" "$build" "$work" "$word" \
  "$article" "How this issue is made" "Zephyrine 2. - a search test" ||
  fail "failed; Chromium's log ends: $(tail -n 5 "$work/chromium.log" 2>/dev/null)"
[[ ${#reader[@]} -gt 0 ]] || echo "site_e2e_test: web/dist is not built (web/build): the reader's part was left out"
