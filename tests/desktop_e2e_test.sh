#!/usr/bin/env bash
# The reader on a desktop as a user meets it, under a 1920x1080 virtual X server
# with openbox (fullscreen goes through an EWMH window manager): the answers on
# the command line, the plain reason without a display, `zp_w32 PATH` opening
# the issue it names with the module beside it, the window at 2x whose every
# 2x2 block is a pixel of `zptool render`, Alt+Enter to fullscreen (2x, centred
# on black) and back, a resize to 1000x800 (1x, centred), F12's PNG equal to
# render's, PageDown turning a page, Ctrl+C copying the article's text as
# `zptool cat` prints it, M silencing the music, --fullscreen starting in
# fullscreen, left with F11, and clicks doing what their keys do (a contents
# line opens its item, an article's halves turn pages, the right and back
# buttons go back) at 1x and 2x.
set -euo pipefail

build="$(cd "${1:?usage: desktop_e2e_test.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
reader="$build/zp_w32"
zptool="$build/zptool"
helper="$build/make_fixture"

fail() {
  echo "desktop_e2e_test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xclip xwd xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$reader" "$zptool" "$helper"; do
  [[ -x "$program" ]] || fail "$program is not built"
done

source "$here/e2e_common.sh"
wm_pid=""
trap 'if [[ -n "$wm_pid" ]]; then kill "$wm_pid" 2>/dev/null || true; fi; cleanup' EXIT

# Answers without a window.
"$reader" --help >"$work/help.txt" || fail "--help did not exit 0"
grep -qF -- '--fullscreen' "$work/help.txt" || fail "--help does not name --fullscreen"
version="$("$reader" --version)" || fail "--version did not exit 0"
[[ "$version" =~ ^zp_w32\ [0-9] ]] || fail "--version printed '$version'"
code=0
"$reader" --scale 0 >/dev/null 2>"$work/usage.txt" || code=$?
[[ "$code" == 2 ]] || fail "--scale 0 exited $code, not 2"
grep -q '^zp_w32: --scale' "$work/usage.txt" || fail "--scale 0 said: $(cat "$work/usage.txt")"

# An issue but no display: the reason in plain words.
mkdir "$work/nodisplay"
"$helper" issue "$work/nodisplay"
code=0
(cd "$work/nodisplay" && env -u DISPLAY timeout 60 "$reader") >"$work/nodisplay.log" 2>&1 || code=$?
[[ "$code" == 1 ]] || fail "a run without a display exited $code, not 1"
grep -qF 'zp_w32: cannot open a window: no display (is DISPLAY set?)' "$work/nodisplay.log" ||
  fail "without a display: $(cat "$work/nodisplay.log")"

# A file that is no issue: refused, never another issue in the folder.
mkdir -p "$work/run/other"
"$helper" issue "$work/run/other"
mv "$work/run/other/zp42.exe" "$work/run/other/zp07.exe"
mv "$work/run/other/zp42.xm" "$work/run/other/zp07.xm"
cp "$work/run/other/zp07.exe" "$work/run/zp01.exe"
printf 'no issue here\n' >"$work/run/notes.txt"
code=0
(cd "$work/run" && env -u DISPLAY timeout 60 "$reader" notes.txt) >"$work/notes.log" 2>&1 || code=$?
[[ "$code" == 1 ]] || fail "a file that is no issue exited $code, not 1"
grep -qF 'notes.txt: not a ZP*.exe issue' "$work/notes.log" || fail "no issue: $(cat "$work/notes.log")"
rm "$work/run/zp01.exe"

start_xvfb 24 1920x1080
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

size_of() {  # WINDOW: "WIDTHxHEIGHT" of its client area
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# The window against `zptool render` after KEYS at SCALE with the frame's corner
# at (X, Y), black around it; retried while frames and the window manager settle.
expect_scaled() {  # KEYS SIZE SCALE X Y
  local keys=()
  [[ -n "$1" ]] && keys=(--keys "$1")
  "$zptool" render "$work/run/other/zp07.exe" "${keys[@]}" -o "$work/expected.png" >/dev/null
  for _ in $(seq 80); do
    if [[ "$(size_of "$window")" == "$2" ]] && xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null &&
      "$helper" scaled "$work/shot.xwd" "$work/expected.png" "$3" "$4" "$5" 2>"$work/compare.log"; then
      return
    fi
    sleep 0.25
  done
  fail "after '$1' the window ($(size_of "$window")) is not $2 with the frame at ${3}x at ($4, $5): $(cat "$work/compare.log")"
}

open_window "$work/run" 'Zephyrine 42.' other/zp07.exe
point_at "$window"
expect_scaled "" 1280x960 2 0 0

xdotool key alt+Return
expect_scaled "" 1920x1080 2 320 60
xdotool key alt+Return
expect_scaled "" 1280x960 2 0 0

xdotool windowsize "$window" 1000 800
expect_scaled "" 1000x800 1 180 160

# F12: the screen as render writes it, byte for byte.
xdotool key F12
for _ in $(seq 100); do
  [[ -f "$work/run/zp_shot_001.png" ]] && break
  sleep 0.1
done
"$zptool" render "$work/run/other/zp07.exe" -o "$work/render.png" >/dev/null
cmp -s "$work/run/zp_shot_001.png" "$work/render.png" || fail "F12's PNG differs from render's"

# PageDown turns the article's page as Right does.
for key in Return Down Return; do xdotool key "$key"; done
expect_scaled "Enter,Down,Enter" 1000x800 1 180 160
xdotool key Next
expect_scaled "Enter,Down,Enter,Right" 1000x800 1 180 160

# Ctrl+C: the caption names the article, the clipboard holds what cat prints.
xdotool key ctrl+c
item=""
for _ in $(seq 100); do
  name="$(xdotool getwindowname "$window" 2>/dev/null || true)"
  if [[ "$name" =~ ^Copied\ article\ ([0-9]+)$ ]]; then
    item="${BASH_REMATCH[1]}"
    break
  fi
  sleep 0.02
done
[[ -n "$item" ]] || fail "after Ctrl+C the caption is '$name'"
"$zptool" cat "$work/run/other/zp07.exe" "$item" >"$work/cat.txt"
timeout 10 xclip -o -selection clipboard >"$work/clipboard.txt" || fail "xclip read no clipboard"
cmp -s "$work/clipboard.txt" "$work/cat.txt" ||
  fail "the clipboard differs from zptool cat's article $item: $(head -c 200 "$work/clipboard.txt")"

# M: from then on the disk audio output is silent.
"$helper" audible "$work/run/audio.raw" >/dev/null || fail "the module from other/ was not heard"
xdotool key m
sleep 1
from="$(stat -c %s "$work/run/audio.raw")"
sleep 2
"$helper" silent "$work/run/audio.raw" "$from" >"$work/silent.log" ||
  fail "M did not silence the music: $(cat "$work/silent.log")"

# A click on the article's left half turns back a page, at 1x beside black.
xdotool mousemove --window "$window" $((180 + 100)) $((160 + 300)) click 1
expect_scaled "Enter,Down,Enter,Right,Left" 1000x800 1 180 160
point_at "$window"

xdotool key Escape  # back to the contents
xdotool key Escape  # and out
expect_exit 0 "$work/run"

# --fullscreen starts there; --scale only sets the window's size for later.
open_window "$work/run" 'Zephyrine 42.' --fullscreen --scale 1 other/zp07.exe
point_at "$window"
expect_scaled "" 1920x1080 2 320 60
xdotool key F11
expect_scaled "" 640x480 1 0 0
xdotool key Escape
xdotool key Escape
expect_exit 0 "$work/run"

# Clicks, in fullscreen at 2x, where frame point (X, Y) is window point
# (320 + 2X, 60 + 2Y). The contents lines are 16 pixels high from y 82: line 1
# "Editorial", 2 "The long one", 3 empty, 4 "Party report".
click_frame() {  # X Y [BUTTON]
  xdotool mousemove --window "$window" $((320 + 2 * $1)) $((60 + 2 * $2)) click "${3:-1}"
}
line_y() { echo $((82 + 16 * $1 + 8)); }
open_window "$work/run" 'Zephyrine 42.' --fullscreen other/zp07.exe
point_at "$window"
expect_scaled "" 1920x1080 2 320 60
click_frame 600 400  # the title, anywhere
expect_scaled "Enter" 1920x1080 2 320 60
click_frame 100 "$(line_y 3)"  # a line without an item: nothing
click_frame 100 "$(line_y 2)"
expect_scaled "Enter,Down,Enter" 1920x1080 2 320 60
click_frame 500 300  # the right half
expect_scaled "Enter,Down,Enter,Right" 1920x1080 2 320 60
click_frame 100 300  # the left half
expect_scaled "Enter,Down,Enter,Right,Left" 1920x1080 2 320 60
click_frame 320 240 3  # the right button
expect_scaled "Enter,Down,Enter,Escape" 1920x1080 2 320 60
click_frame 100 "$(line_y 4)"
expect_scaled "Enter,Down,Enter,Escape,Down,Enter" 1920x1080 2 320 60
click_frame 320 240 8  # the back button
expect_scaled "Enter,Down,Enter,Escape,Down,Enter,Escape" 1920x1080 2 320 60
# On the contents the right button does nothing (never quits), and a click
# only closes the key reference.
click_frame 100 "$(line_y 1)" 3
xdotool key F1
click_frame 100 "$(line_y 1)"
expect_scaled "Enter,Down,Enter,Escape,Down,Enter,Escape" 1920x1080 2 320 60
click_frame 100 "$(line_y 1)"
expect_scaled "Enter,Down,Enter,Escape,Down,Enter,Escape,Up,Up,Enter" 1920x1080 2 320 60
point_at "$window"
xdotool key Escape
xdotool key Escape
expect_exit 0 "$work/run"
stop_xvfb
echo "desktop_e2e_test: all checks passed"
