#!/usr/bin/env bash
# The shelf as a user meets it, under a virtual X server: `zp_w32 --shelf`
# shows what `zptool render --shelf` draws, Enter opens the chosen issue as
# `zptool render` shows it, Escape on its contents comes back to the shelf, and
# a restart opens the issue on the article page it was left at, with the
# positions kept in $XDG_STATE_HOME/zp-reader/positions.json (mode 600), each
# stamped with the time it was written. A
# positions file that is no JSON is kept as positions.json.bad, with a warning.
set -euo pipefail

build="$(cd "${1:?usage: shelf_e2e_test.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
reader="$build/zp_w32"
zptool="$build/zptool"
helper="$build/make_fixture"

fail() {
  echo "shelf_e2e_test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$reader" "$zptool" "$helper"; do
  [[ -x "$program" ]] || fail "$program is not built"
done

source "$here/e2e_common.sh"
export XDG_STATE_HOME="$work/state"
positions="$XDG_STATE_HOME/zp-reader/positions.json"

dir="$work/shelf"
mkdir "$dir"
"$helper" issue "$dir" 42
"$helper" issue "$dir" 7
printf 'no issue here\n' >"$dir/zp99.exe"

# The window against `zptool render ARGS...`, retried while the keys are worked off.
expect_render() {  # WHAT ARGS...
  local what="$1"
  shift
  "$zptool" render "$@" -o "$work/expected.png" >/dev/null
  for _ in $(seq 80); do
    if xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null &&
      "$helper" compare "$work/shot.xwd" "$work/expected.png" 2>"$work/compare.log"; then
      return
    fi
    sleep 0.25
  done
  fail "$what: the window differs from zptool render $*: $(cat "$work/compare.log")"
}

expect_caption() {  # NAME
  for _ in $(seq 80); do
    xwininfo -id "$window" 2>/dev/null | grep -qF "\"$1\"" && return
    sleep 0.25
  done
  fail "the caption is not '$1': $(xwininfo -id "$window" | grep 'xwininfo:')"
}

start_xvfb 24
open_window "$dir" 'Zephyrine shelf: 2 issues' --shelf
point_at "$window"
expect_render "the shelf" --shelf "$dir"

xdotool key Right
expect_render "Right on the shelf" --shelf "$dir" --keys Right
xdotool key Return
expect_caption 'Zephyrine 42.'
expect_render "the issue opened" "$dir/zp42.exe"
for key in Return Down Return Right; do xdotool key "$key"; done
expect_render "an article's second page" "$dir/zp42.exe" --keys Enter,Down,Enter,Right
[[ -f "$positions" ]] || fail "no positions file at $positions"
[[ "$(stat -c %a "$positions")" == 600 ]] || fail "positions.json has mode $(stat -c %a "$positions")"
xdotool key Escape  # to the contents
xdotool key Escape  # back to the shelf
expect_caption 'Zephyrine shelf: 2 issues'
expect_render "back on the shelf" --shelf "$dir" --keys Right
xdotool key Escape  # and out
expect_exit 0 "$dir"
# Stamped with the time it was written (milliseconds since 1970), under the lock beside it.
grep -qE '"item": 7, "page": 1, "line": 2, "written": [0-9]{13}\}' "$positions" ||
  fail "positions: $(cat "$positions")"
[[ -f "$positions.lock" ]] || fail "no lock file beside $positions"

# A restart opens issue 42 on the page it was left at, Escape leads to its contents.
open_window "$dir" 'Zephyrine shelf: 2 issues' --shelf
point_at "$window"
xdotool key Right Return
expect_caption 'Zephyrine 42.'
expect_render "the issue read on" "$dir/zp42.exe" --keys Enter,Down,Enter,Right
xdotool key Escape
expect_render "its contents" "$dir/zp42.exe" --keys Enter,Down,Enter,Right,Escape
xdotool key Escape Escape
expect_exit 0 "$dir"

# A file that is no JSON: one warning, kept aside, the issue opens at its title.
printf 'garbage' >"$positions"
open_window "$dir" 'Zephyrine shelf: 2 issues' --shelf
point_at "$window"
xdotool key Right Return
expect_render "the issue without positions" "$dir/zp42.exe"
xdotool key Escape Escape Escape
expect_exit 0 "$dir"
[[ "$(cat "$positions.bad")" == garbage ]] || fail "positions.json.bad does not hold the old file"
[[ "$(grep -c 'warning' "$dir/reader.log")" == 1 ]] || fail "warnings: $(cat "$dir/reader.log")"
grep -qF "positions.json: not JSON; kept as positions.json.bad" "$dir/reader.log" ||
  fail "the warning: $(cat "$dir/reader.log")"
stop_xvfb
echo "shelf_e2e_test: all checks passed"
