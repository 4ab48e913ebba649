#!/usr/bin/env bash
# The demo issue in the reader as a user runs it, under a virtual X server: the
# title picture, the contents, an article, a GIF picture, back to the contents
# and out. After each key the window must show what `zptool render` draws for
# the same keys, and the run must end with exit code 0.
set -euo pipefail

build="$(cd "${1:?usage: demo_e2e_test.sh BUILD_DIR}" && pwd)"
reader="$build/zp_w32"
zptool="$build/zptool"
helper="$build/make_fixture"
issue="$build/demo/zp01.exe"
module="$build/demo/zp01.xm"

fail() {
  echo "demo_e2e_test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$reader" "$zptool" "$helper"; do
  [[ -x "$program" ]] || fail "$program is not built"
done
[[ -f "$issue" && -f "$module" ]] || fail "the demo issue is not built ($issue)"

source "$(dirname "$0")/e2e_common.sh"

start_xvfb 24
mkdir "$work/run"
cp "$issue" "$module" "$work/run/"
open_window "$work/run" "Zephyrine 1. Demo issue"

press() {  # KEY: with no window manager the pointer decides the focus
  xdotool mousemove --window "$window" 320 240
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key "$1"
}

expect_screen "$work/run/zp01.exe" "$window" ""   # the title picture
keys=""
# Contents, the first article, back, down to the first picture, open it, back.
for key in Return Return Escape Down Down Down Return Escape; do
  press "$key"
  case "$key" in
    Return) name=Enter ;;
    *) name="$key" ;;
  esac
  keys="${keys:+$keys,}$name"
  expect_screen "$work/run/zp01.exe" "$window" "$keys"
done
press Escape                                      # quit from the contents
expect_exit 0 "$work/run"
echo "demo_e2e_test: title, contents, article, picture, back and quit all as rendered"
