#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks it with lintian,
# installs it on this machine, runs what it installed from the PATH, and
# removes it again, checking that nothing of it stays behind.
#   packaging/deb_test.sh [BUILD_DIR]   (default build; root or sudo needed)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
# Other jobs may hold dpkg's lock for a while.
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 -y -qq)
failures=0
fail() {
    echo "deb_test: $*" >&2
    failures=$((failures + 1))
}

if dpkg-query -W -f='${Status}' zp-reader 2>/dev/null | grep -q 'ok installed'; then
    echo "deb_test: zp-reader is installed already; remove it first (dpkg -r zp-reader)" >&2
    exit 1
fi

echo "-- cpack -G DEB in $build"
rm -f "$build"/zp-reader_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/zp-reader_*.deb)
deb="${debs[0]}"
[[ -f $deb ]] || { echo "deb_test: cpack wrote no zp-reader_*.deb" >&2; exit 1; }
dpkg-deb --field "$deb" Package Version Depends

echo "-- lintian (errors fail, warnings are listed)"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "-- apt-get install $deb"
"${apt_get[@]}" install "$deb" >/dev/null
remove() { "${sudo[@]}" dpkg -r zp-reader >/dev/null 2>&1 || true; }
trap remove EXIT
mapfile -t files < <(dpkg-query -L zp-reader | while read -r f; do [[ -d $f ]] || echo "$f"; done)

# From a folder of its own, so nothing is found in the source or build tree.
work=$(mktemp -d)
trap 'remove; rm -rf "$work"' EXIT
cd "$work"
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

version=$(grep -m1 '^CMAKE_PROJECT_VERSION:' "$build/CMakeCache.txt" | cut -d= -f2)
[[ $(zptool --version) == "zptool $version" ]] || fail "zptool --version: '$(zptool --version)'"
[[ $(command -v zptool) == /usr/bin/zptool && $(command -v zp_w32) == /usr/bin/zp_w32 ]] ||
    fail "zptool and zp_w32 are not in /usr/bin"
for program in /usr/bin/zptool /usr/bin/zp_w32; do
    ! ldd "$program" | grep 'not found' || fail "$program misses shared libraries"
done

demo=/usr/share/zp-reader/demo
zptool info "$demo/zp01.exe" >info.txt || fail "zptool info on the installed demo issue fails"
grep -q '^Title' info.txt || fail "zptool info shows no title for the demo issue"
[[ -s $demo/zp01.xm ]] || fail "the demo module $demo/zp01.xm is missing"

for page in zptool zp_w32; do
    path=$(man -w "$page" 2>/dev/null) || { fail "man finds no page for $page"; continue; }
    [[ $path == /usr/share/man/man1/$page.1.gz ]] || fail "man $page reads $path"
    warnings=$(MANWIDTH=80 man --warnings -l "$path" 2>&1 >rendered.txt) || fail "man -l $path fails"
    [[ -z $warnings ]] || fail "man --warnings -l $path: $warnings"
    grep -q "^NAME" rendered.txt || fail "man -l $path renders no NAME section"
done
grep -q '^ZPTOOL EXPORT HTML' <(MANWIDTH=80 man -l /usr/share/man/man1/zptool.1.gz) ||
    fail "zptool.1 has no section for 'zptool export html'"

# The installed documents' links work where they are installed (the README's
# links to what stays in the sources aside), and the guide zptool's help names is there.
python3 "$source_dir/tests/doc_links_test.py" --installed /usr/share/doc/zp-reader ||
    fail "the installed documents' links do not all work"
guide=$(zptool help pack | grep -o '/usr/share/doc/zp-reader/[^ ]*\.md' || true)
[[ -n $guide && -f $guide ]] || fail "zptool help pack names the guide '$guide', not installed"

desktop-file-validate /usr/share/applications/zp_w32.desktop || fail "zp_w32.desktop is not valid"
# The triggers of shared-mime-info and desktop-file-utils ran: the file manager
# knows issue files and offers the reader for them.
grep -qx 'application/x-zephyrine-issue:zp\*.exe' <(cut -d: -f2- /usr/share/mime/globs2) ||
    fail "the MIME type of issue files is not registered"
grep -q '^application/x-zephyrine-issue=.*zp_w32.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "zp_w32.desktop is not offered for issue files"
[[ -f /usr/share/icons/hicolor/scalable/apps/zp_w32.svg ]] || fail "the icon is missing"
bash "$source_dir/tests/completion_test.sh" /usr/share/bash-completion/completions/zptool \
    /usr/bin/zptool || fail "the installed bash completion fails"

echo "-- dpkg -r zp-reader"
"${sudo[@]}" dpkg -r zp-reader >/dev/null
trap 'rm -rf "$work"' EXIT
if dpkg-query -W -f='${Status}' zp-reader 2>/dev/null | grep -q 'ok installed'; then
    fail "zp-reader is still installed"
fi
for f in "${files[@]}"; do
    [[ ! -e $f ]] || fail "$f stays after dpkg -r"
done
! grep -q 'zephyrine' /usr/share/mime/globs2 || fail "the MIME type stays registered"

if ((failures > 0)); then
    echo "deb_test: $failures check(s) failed" >&2
    exit 1
fi
echo "deb_test: $deb builds, installs, runs and removes cleanly"
