#!/usr/bin/env bash
# The browser reader's end-to-end test: web/dist (from web/build) in headless
# Chromium, compared with `zptool render` of the release build BUILD_DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: web_e2e_test.sh BUILD_DIR}" && pwd)"
dist="$(dirname "$here")/dist"

fail() {
  echo "web_e2e_test: $*" >&2
  exit 1
}
for tool in chromium python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see .ci/deps)"
done
for program in "$build/zptool" "$build/make_fixture"; do
  [[ -x "$program" ]] || fail "$program is not built"
done
[[ -f "$build/demo/zp01.exe" ]] || fail "the demo issue is not built"
[[ -f "$dist/zp_web.wasm" ]] || fail "web/dist is not built (web/build)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
timeout 600 python3 "$here/web_e2e_test.py" "$dist" "$build" "$work" ||
  fail "failed; Chromium's log ends: $(tail -n 5 "$work/chromium.log" 2>/dev/null)"
