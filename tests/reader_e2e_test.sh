#!/usr/bin/env bash
# The reader as a user runs it, under a virtual X server, in a folder holding an
# issue and its module: after each key its window must show what `zptool render`
# draws for the same keys, on a 24-bit and on a 16-bit screen (compared in RGB565
# there); Escape to the end must exit 0 with the module audible in SDL's disk
# audio output. Also: the keyword box, and the missing issue without a display.
set -euo pipefail

build="$(cd "${1:?usage: reader_e2e_test.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
reader="$build/zp_w32"
zptool="$build/zptool"
helper="$build/make_fixture"

fail() {
  echo "reader_e2e_test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$reader" "$zptool" "$helper"; do
  [[ -x "$program" ]] || fail "$program is not built"
done

source "$here/e2e_common.sh"

start_xvfb() {  # DEPTH
  local number="$work/display.$1"
  : >"$number"
  # -displayfd picks a free display number and writes it once the server is ready.
  Xvfb -displayfd 3 -screen 0 "1024x768x$1" -cc 4 -nolisten tcp 3>"$number" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 300); do
    if grep -q '^[0-9][0-9]*$' "$number"; then
      export DISPLAY=":$(head -n 1 "$number")"
      return
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb did not start in 30 s"
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  unset DISPLAY
}

start_reader() {  # DIR ARGUMENTS...
  local dir="$1"
  shift
  (cd "$dir" && SDL_DISKAUDIOFILE="$dir/audio.raw" exec "$reader" "$@") >"$dir/reader.log" 2>&1 &
  reader_pid=$!
}

expect_exit() {  # CODE DIR: waits up to 60 s for the reader to end with CODE
  local code=0
  for _ in $(seq 600); do
    kill -0 "$reader_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$reader_pid" 2>/dev/null && fail "the reader did not end: $(cat "$2/reader.log")"
  wait "$reader_pid" || code=$?
  reader_pid=""
  [[ "$code" == "$1" ]] || fail "the reader exited $code, not $1: $(cat "$2/reader.log")"
}

find_window() {  # NAME LOG: the first top-level window so named, waiting up to 60 s;
  # the reader's LOG says why when it ends (or never shows the window) first.
  local id
  for _ in $(seq 300); do
    # xwininfo reads UTF-8 names too (xdotool does not).
    id="$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | awk '{print $1; exit}')" || true
    if [[ -n "$id" ]]; then
      echo "$id"
      return
    fi
    kill -0 "$reader_pid" 2>/dev/null || fail "the reader ended without a window named '$1': $(cat "$2")"
    sleep 0.2
  done
  fail "no window named '$1' appeared: $(cat "$2")"
}

# Starts the reader in DIR and waits for its window NAME, into $window. A reader
# that ends without a window says why on stderr; it is started once more, since
# a virtual X server on a loaded machine has been seen to refuse one client.
open_reader() {  # DIR NAME ARGUMENTS...
  local dir="$1" name="$2" attempt
  shift 2
  for attempt in 1 2; do
    start_reader "$dir" "$@"
    for _ in $(seq 300); do
      window="$(xwininfo -root -tree 2>/dev/null | grep -F "\"$name\": (" | awk '{print $1; exit}')" || true
      [[ -n "$window" ]] && return
      kill -0 "$reader_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -0 "$reader_pid" 2>/dev/null && fail "no window named '$name' appeared"
    wait "$reader_pid" || true
    reader_pid=""
    echo "reader_e2e_test: attempt $attempt ended without a window: $(cat "$dir/reader.log")" >&2
  done
  fail "the reader could not open its window"
}

point_at() {  # WINDOW: with no window manager, keys go to the window under the pointer
  xdotool mousemove --window "$1" 10 10
}

expect_screen() {  # DIR WINDOW KEYS MODE: the window against zptool render
  local keys=()
  [[ -n "$3" ]] && keys=(--keys "$3")
  "$zptool" render "$1/zp42.exe" "${keys[@]}" -o "$work/expected.png"
  # Frames keep coming: retry until the keys have been worked off.
  for _ in $(seq 80); do
    if xwd -id "$2" -silent >"$work/shot.xwd" 2>/dev/null &&
      "$helper" compare "$work/shot.xwd" "$work/expected.png" $4 2>"$work/compare.log"; then
      return
    fi
    sleep 0.25
  done
  fail "the window differs from zptool render after '$3': $(cat "$work/compare.log")"
}

run_issue() {  # DEPTH MODE
  local dir="$work/issue.$1"
  mkdir "$dir"
  "$helper" issue "$dir"
  open_reader "$dir" 'Zephyrine 42.'
  point_at "$window"
  expect_screen "$dir" "$window" "" "$2"
  local done=""
  for key in Enter Down Enter Right; do
    case "$key" in
      Enter) xdotool key Return ;;
      *) xdotool key "$key" ;;
    esac
    done="${done:+$done,}$key"
    expect_screen "$dir" "$window" "$done" "$2"
  done
  xdotool key Escape  # back to the contents
  xdotool key Escape  # and out
  expect_exit 0 "$dir"
  "$helper" audible "$dir/audio.raw" >/dev/null || fail "the module was not heard ($1 bits)"
}

# No issue and no display: the error goes to stderr.
mkdir "$work/empty"
code=0
(cd "$work/empty" && env -u DISPLAY timeout 60 "$reader") >"$work/empty.log" 2>&1 || code=$?
[[ "$code" == 1 ]] || fail "an empty folder exited $code, not 1"
grep -qF 'No ZP*.exe found! :(' "$work/empty.log" || fail "no error on stderr: $(cat "$work/empty.log")"

# An issue but no display: no window could ever be closed, so the run ends at once.
"$helper" issue "$work/empty"
code=0
(cd "$work/empty" && env -u DISPLAY timeout 60 "$reader") >"$work/empty.log" 2>&1 || code=$?
[[ "$code" == 1 ]] || fail "a run without a display exited $code, not 1"

start_xvfb 24
run_issue 24 ""

# /help shows its box and nothing else; the run ends with 1 once it is closed.
mkdir "$work/help"
"$helper" issue "$work/help"
start_reader "$work/help" /help
box="$(find_window 'A portoloid alapos.' "$work/help/reader.log")"
if xwininfo -root -tree | grep -qE '"(qxEngine|Zephyrine 42\.)": \('; then
  fail "/help opened the reader's window"
fi
sleep 0.5
kill -0 "$reader_pid" 2>/dev/null || fail "/help did not wait for its box"
point_at "$box"
xdotool key Return
expect_exit 1 "$work/help"

# The keywords are case-sensitive: /HELP starts the reader.
open_reader "$work/help" 'Zephyrine 42.' /HELP
point_at "$window"
xdotool key Escape
xdotool key Escape
expect_exit 0 "$work/help"
stop_xvfb

start_xvfb 16
run_issue 16 565
stop_xvfb
echo "reader_e2e_test: all checks passed"
