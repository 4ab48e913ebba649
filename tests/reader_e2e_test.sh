#!/usr/bin/env bash
# The reader as a user runs it, under a virtual X server, in a folder holding an
# issue and its module: after each key its window must show what `zptool render`
# draws for the same keys, on a 24-bit and on a 16-bit screen (compared in RGB565
# there); Escape to the end must exit 0 with the module audible in SDL's disk
# audio output. Also: the keyword box, the missing issue without a display,
# directories and FIFOs named like issues and modules beside a good issue, and
# an issue inside a zip.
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

run_issue() {  # DEPTH MODE
  local dir="$work/issue.$1"
  mkdir "$dir"
  "$helper" issue "$dir"
  open_window "$dir" 'Zephyrine 42.'
  point_at "$window"
  expect_screen "$dir/zp42.exe" "$window" "" "$2"
  local done=""
  for key in Enter Down Enter Right; do
    case "$key" in
      Enter) xdotool key Return ;;
      *) xdotool key "$key" ;;
    esac
    done="${done:+$done,}$key"
    expect_screen "$dir/zp42.exe" "$window" "$done" "$2"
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

# Directories and FIFOs named like an issue or a module, sorting before the good
# ones, are passed over: the issue opens, and its module (not a FIFO that
# never delivers, nor a directory) plays until Escape ends the run.
mkdir "$work/hostile"
"$helper" issue "$work/hostile"
mkdir "$work/hostile/zp00.exe" "$work/hostile/zp00.xm"
mkfifo "$work/hostile/zp01.exe" "$work/hostile/zp01.xm"
open_window "$work/hostile" 'Zephyrine 42.'
point_at "$window"
expect_screen "$work/hostile/zp42.exe" "$window" ""
xdotool key Escape  # to the contents
expect_screen "$work/hostile/zp42.exe" "$window" "Escape"
xdotool key Escape  # and out
expect_exit 0 "$work/hostile"
"$helper" audible "$work/hostile/audio.raw" >/dev/null || fail "the module beside the FIFOs was not heard"

# An issue and its module inside a zip, in a folder of it: the archive alone
# opens the issue, whose module beside it in the archive plays.
mkdir "$work/zipped" "$work/zipped.src"
"$helper" issue "$work/zipped.src"
python3 - "$work/zipped.src" "$work/zipped/issues.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as archive:
    for name in ("zp42.exe", "zp42.xm"):
        archive.write(f"{sys.argv[1]}/{name}", f"zp42/{name}")
PY
open_window "$work/zipped" 'Zephyrine 42.' issues.zip
point_at "$window"
expect_screen "$work/zipped.src/zp42.exe" "$window" ""
xdotool key Escape  # to the contents
xdotool key Escape  # and out
expect_exit 0 "$work/zipped"
"$helper" audible "$work/zipped/audio.raw" >/dev/null || fail "the module inside the zip was not heard"
# A member that is not there ends the run with the reason, not another issue.
code=0
(cd "$work/zipped" && env -u DISPLAY timeout 60 "$reader" issues.zip/zp42/zp99.exe) \
  >"$work/zipped.log" 2>&1 || code=$?
[[ "$code" == 1 ]] || fail "a missing member exited $code, not 1"
grep -qF 'issues.zip/zp42/zp99.exe: no such member in issues.zip' "$work/zipped.log" ||
  fail "no reason for the missing member: $(cat "$work/zipped.log")"

# /help shows its box and nothing else; the run ends with 1 once it is closed.
mkdir "$work/help"
"$helper" issue "$work/help"
open_window "$work/help" 'A portoloid alapos.' /help
box="$window"
if xwininfo -root -tree | grep -qE '"(qxEngine|Zephyrine 42\.)": \('; then
  fail "/help opened the reader's window"
fi
sleep 0.5
kill -0 "$reader_pid" 2>/dev/null || fail "/help did not wait for its box"
point_at "$box"
xdotool key Return
expect_exit 1 "$work/help"

# The keywords are case-sensitive: /HELP starts the reader.
open_window "$work/help" 'Zephyrine 42.' /HELP
point_at "$window"
xdotool key Escape
xdotool key Escape
expect_exit 0 "$work/help"
stop_xvfb

start_xvfb 16
run_issue 16 565
stop_xvfb
echo "reader_e2e_test: all checks passed"
