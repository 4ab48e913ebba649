# Shared by the scripted end-to-end tests: a work folder and the processes that
# are cleaned up on every exit path, and the environment the reader runs in.

work="$(mktemp -d)"
xvfb_pid=""
reader_pid=""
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
