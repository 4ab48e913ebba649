# Shared by the scripted end-to-end tests: a work folder and the processes that
# are cleaned up on every exit path, the environment the reader runs in, the
# virtual X server, starting the reader and finding its window, and comparing
# the window with what `zptool render` draws.
#
# The sourcing script defines fail() and sets reader (zp_w32), zptool and
# helper (make_fixture) to the programs of the build under test.

work="$(mktemp -d)"
xvfb_pid=""
reader_pid=""
window=""
cleanup() {
  if [[ -n "$reader_pid" ]]; then kill "$reader_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# No leak check on the whole reader in a sanitizer build: the GL driver that SDL
# loads and unloads again leaves allocations whose frames, once it is unmapped,
# belong to no module, so no suppression can name them and runs fail at random.
# Our own code's leaks are caught by the unit tests under ASan and valgrind.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk
unset WAYLAND_DISPLAY

start_xvfb() {  # DEPTH [SIZE]: a true-colour screen of DEPTH bits, SIZE 1024x768 unless given; sets DISPLAY
  local number="$work/display.$1"
  : >"$number"
  # -displayfd picks a free display number and writes it once the server is ready.
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x$1" -cc 4 -nolisten tcp 3>"$number" 2>"$work/xvfb.log" &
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

start_reader() {  # DIR ARGUMENTS...: the reader in DIR, its stderr and stdout in DIR/reader.log
  local dir="$1"
  shift
  (cd "$dir" && SDL_DISKAUDIOFILE="$dir/audio.raw" exec "$reader" "$@") >"$dir/reader.log" 2>&1 &
  reader_pid=$!
}

# Starts the reader in DIR and waits up to 60 s for its top-level window NAME,
# into $window. A reader that ends without a window says why in its log; it is
# started once more, a second later, since a virtual X server on a loaded
# machine has been seen to refuse one client.
open_window() {  # DIR NAME ARGUMENTS...
  local dir="$1" name="$2" attempt
  shift 2
  for attempt in 1 2; do
    start_reader "$dir" "$@"
    for _ in $(seq 300); do
      # xwininfo reads UTF-8 names too (xdotool does not).
      window="$(xwininfo -root -tree 2>/dev/null | grep -F "\"$name\": (" | awk '{print $1; exit}')" || true
      [[ -n "$window" ]] && return
      kill -0 "$reader_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -0 "$reader_pid" 2>/dev/null && fail "no window named '$name' appeared in 60 s: $(cat "$dir/reader.log")"
    wait "$reader_pid" || true
    reader_pid=""
    echo "attempt $attempt ended without a window named '$name': $(cat "$dir/reader.log")" >&2
    sleep 1
  done
  local server="running"
  kill -0 "$xvfb_pid" 2>/dev/null || server="ended"
  fail "the reader could not open its window '$name' (Xvfb $server: $(cat "$work/xvfb.log"))"
}

point_at() {  # WINDOW: with no window manager, keys go to the window under the pointer
  xdotool mousemove --window "$1" 10 10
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

# The window against `zptool render ISSUE` after KEYS, pixel for pixel (in
# RGB565 when MODE is 565).
expect_screen() {  # ISSUE WINDOW KEYS [MODE]
  local keys=()
  [[ -n "$3" ]] && keys=(--keys "$3")
  "$zptool" render "$1" "${keys[@]}" -o "$work/expected.png" >/dev/null
  # Frames keep coming: retry until the keys have been worked off.
  for _ in $(seq 80); do
    if xwd -id "$2" -silent >"$work/shot.xwd" 2>/dev/null &&
      "$helper" compare "$work/shot.xwd" "$work/expected.png" ${4:-} 2>"$work/compare.log"; then
      return
    fi
    sleep 0.25
  done
  fail "the window differs from zptool render after '$3': $(cat "$work/compare.log")"
}
