#!/usr/bin/env bash
# The demo issue in the reader as a user runs it, under a virtual X server: the
# title picture, the contents, an article, a GIF picture, back to the contents
# and out. After each key the window must show what `zptool render` draws for
# the same keys, and the run must end with exit code 0.
set -euo pipefail

build="$(cd "${1:?usage: demo_e2e_test.sh BUILD_DIR}" && pwd)"
reader="$build/zp_w32"
zptool="$build/zptool"
issue="$build/demo/zp01.exe"
module="$build/demo/zp01.xm"

fail() {
  echo "demo_e2e_test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwd xwininfo compare; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$reader" "$zptool"; do
  [[ -x "$program" ]] || fail "$program is not built"
done
[[ -f "$issue" && -f "$module" ]] || fail "the demo issue is not built ($issue)"

source "$(dirname "$0")/e2e_common.sh"
export SDL_DISKAUDIOFILE="$work/audio.raw"

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  grep -q '^[0-9][0-9]*$' "$work/display" && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start in 30 s"
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir "$work/run"
cp "$issue" "$module" "$work/run/"
(cd "$work/run" && exec "$reader") >"$work/reader.log" 2>&1 &
reader_pid=$!

window=""
for _ in $(seq 300); do
  window="$(xwininfo -root -tree 2>/dev/null | grep -F '"Zephyrine 1. Demo issue": (' | awk '{print $1; exit}')" || true
  [[ -n "$window" ]] && break
  kill -0 "$reader_pid" 2>/dev/null || fail "the reader ended early: $(cat "$work/reader.log")"
  sleep 0.2
done
[[ -n "$window" ]] || fail "no reader window appeared"

expect_screen() {  # KEYS: the window against zptool render after those keys
  local keys=()
  [[ -n "$1" ]] && keys=(--keys "$1")
  "$zptool" render "$work/run/zp01.exe" "${keys[@]}" -o "$work/expected.png" >/dev/null
  local differing=""
  # Frames keep coming: retry until the key has been worked off.
  for _ in $(seq 80); do
    if xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null; then
      differing="$(compare -metric AE "xwd:$work/shot.xwd" "$work/expected.png" null: 2>&1 || true)"
      [[ "$differing" == "0" ]] && return
    fi
    sleep 0.25
  done
  fail "after '$1' the window differs from zptool render in $differing pixels"
}

press() {  # KEY: with no window manager the pointer decides the focus
  xdotool mousemove --window "$window" 320 240
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key "$1"
}

expect_screen ""                                  # the title picture
keys=""
# Contents, the first article, back, down to the first picture, open it, back.
for key in Return Return Escape Down Down Down Return Escape; do
  press "$key"
  case "$key" in
    Return) name=Enter ;;
    *) name="$key" ;;
  esac
  keys="${keys:+$keys,}$name"
  expect_screen "$keys"
done
press Escape                                      # quit from the contents

for _ in $(seq 600); do
  kill -0 "$reader_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$reader_pid" 2>/dev/null && fail "the reader did not quit: $(cat "$work/reader.log")"
code=0
wait "$reader_pid" || code=$?
reader_pid=""
[[ "$code" == 0 ]] || fail "the reader exited $code, not 0: $(cat "$work/reader.log")"
echo "demo_e2e_test: title, contents, article, picture, back and quit all as rendered"
